/*
 * Waits for a build through a chain of delayed rounds, each of which schedules the next, then
 * finishes in one of two ways. pauseThenPoll decides whether to go on and counts the round, and
 * poll asks the engine. land or stopWaiting then ends the wait and releases the object, which has
 * no parent to do so.
 */
#include "multiverse/ui/patch_build_wait.h"

#include <exception>
#include <utility>

#include <QDebug>
#include <QTimer>
#include <QWidget>

#include "app/audio_store.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/patch_claim_sync.h"
#include "multiverse/planet_claim_store.h"
#include "widgets/app_notice_host.h"
#include "widgets/widget_mounted.h"

void landPatchBuild(const PatchBuildLanding& landing) {
    landing.audio.stopBuildingRisingSfx();
    landing.audio.playHitPlanetBoomSfx();
    if (!widgetMounted(landing.view)) {
        return;
    }
    landing.claims.recordBuild(landing.cellIx, landing.cellIy, landing.cellIz, landing.patchIndex, landing.sceneIndex);
    // The build is already recorded at this point, so a failed send is only logged and the user
    // still gets the notice.
    try {
        syncPatchClaimToEngine(*landing.engine, landing.claims);
    } catch (const std::exception& error) {
        qWarning().noquote() << "World: the claims were not sent after a build:" << error.what();
    }
    showAppNotice(landing.view,
                  landing.sceneTitle + PatchBuildWait::tr(" landed on patch #") + QString::number(landing.patchIndex));
}

void PatchBuildWait::start(PatchBuildLanding landing, PatchBuildDelay delay, PatchBuildStillRunning stillRunning) {
    if (!delay) {
        delay = [](std::chrono::milliseconds pause, QObject* context, std::function<void()> work) {
            QTimer::singleShot(pause, context, std::move(work));
        };
    }
    (new PatchBuildWait(std::move(landing), std::move(delay), std::move(stillRunning)))->pauseThenPoll();
}

PatchBuildWait::PatchBuildWait(PatchBuildLanding landing, PatchBuildDelay delay, PatchBuildStillRunning stillRunning)
    : m_landing(std::move(landing)), m_delay(std::move(delay)), m_stillRunning(std::move(stillRunning)) {}

bool PatchBuildWait::viewMounted() const {
    return widgetMounted(m_landing.view);
}

void PatchBuildWait::pauseThenPoll() {
    // Checked before the round limit, so a view or handle that goes in the last round ends as a
    // landing and is not handed on.
    if (!viewMounted() || m_landing.engine->handle() == 0) {
        land();
        return;
    }
    // 750 rounds of 80 ms make 60,000 ms of pauses; the time spent in the polls comes on top.
    if (m_rounds >= kMaxRounds) {
        stopWaiting();
        return;
    }
    ++m_rounds;
    m_delay(kRoundPause, this, [this] { poll(); });
}

void PatchBuildWait::poll() {
    KessalEngine& engine = *m_landing.engine;
    // Both cases go back through pauseThenPoll: a missing handle lands there, while a busy engine
    // uses up a round.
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
    landPatchBuild(m_landing);
    deleteLater();
}

void PatchBuildWait::stopWaiting() {
    m_landing.audio.stopBuildingRisingSfx();
    if (viewMounted()) {
        showAppNotice(m_landing.view, QString::fromUtf8("Still building — check back soon"));
    }
    if (m_stillRunning) {
        // The callback takes the landing by value, so its copy outlives this object.
        m_stillRunning(m_landing);
    }
    // Deletion waits for the event loop, because this object's own methods are still on the call
    // stack.
    deleteLater();
}

#include "moc_patch_build_wait.cpp"
