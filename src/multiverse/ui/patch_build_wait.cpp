#include "multiverse/ui/patch_build_wait.h"

#include <exception>
#include <utility>

#include <QTimer>
#include <QWidget>

#include "app/audio_store.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_json.h"
#include "engine/kessal_workers.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/patch_claim_sync.h"
#include "multiverse/planet_claim_store.h"
#include "widgets/app_notice_host.h"
#include "widgets/widget_mounted.h"

void PatchBuildWait::start(PatchBuildLanding landing, PatchBuildDelay delay) {
    if (!delay) {
        delay = [](std::chrono::milliseconds pause, QObject* context, std::function<void()> work) {
            QTimer::singleShot(pause, context, std::move(work));
        };
    }
    (new PatchBuildWait(std::move(landing), std::move(delay)))->pauseThenPoll();
}

PatchBuildWait::PatchBuildWait(PatchBuildLanding landing, PatchBuildDelay delay)
    : m_landing(std::move(landing)), m_delay(std::move(delay)) {}

bool PatchBuildWait::viewMounted() const {
    return widgetMounted(m_landing.view);
}

void PatchBuildWait::pauseThenPoll() {
    if (!viewMounted() || m_landing.engine->handle() == 0 || m_rounds >= kMaxRounds) {
        land();
        return;
    }
    ++m_rounds;
    m_delay(kRoundPause, this, [this] { poll(); });
}

void PatchBuildWait::poll() {
    KessalEngine& engine = *m_landing.engine;
    if (engine.handle() == 0 || kessal_workers::busy(engine.handle())) {
        pauseThenPoll();
        return;
    }
    bool building = true;
    try {
        building = PatchClaimPoll::fromJson(engine.patchClaimPoll()).buildingInProgress;
        m_pollFailures.succeeded("World: build wait poll");
    } catch (const std::exception& error) {
        // Counts as a round still building.
        m_pollFailures.failed("World: build wait poll", error);
    }
    if (building) {
        pauseThenPoll();
    } else {
        land();
    }
}

void PatchBuildWait::land() {
    m_landing.audio.stopBuildingRisingSfx();
    m_landing.audio.playHitPlanetBoomSfx();
    if (viewMounted()) {
        m_landing.claims.recordBuild(m_landing.cellIx, m_landing.cellIy, m_landing.cellIz, m_landing.patchIndex,
                                     m_landing.sceneIndex);
        try {
            syncPatchClaimToEngine(*m_landing.engine, m_landing.claims);
        } catch (const std::exception& error) {
            m_pollFailures.failed("World: claims not sent after a build", error);
        }
        showAppNotice(m_landing.view,
                      m_landing.sceneTitle + tr(" landed on patch #") + QString::number(m_landing.patchIndex));
    }
    deleteLater();
}
