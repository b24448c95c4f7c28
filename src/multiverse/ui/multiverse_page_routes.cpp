#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <QDebug>

#include "app/scene_assets.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_frame_view.h"
#include "engine/when_finished.h"
#include "multiverse/ui/multiverse_page.h"
#include "multiverse/ui/multiverse_session.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route.h"

namespace {

// The scene index of the multiverse.
constexpr std::int32_t kMultiverseSceneIndex = -3;

bool knownAndPositive(const std::optional<QSizeF>& size) {
    return size && size->width() > 0 && size->height() > 0;
}

}  // namespace

const AppRoute* MultiversePage::topNavigatorRoute() const {
    const AppNavigator* navigator = AppNavigator::of(this);
    return navigator != nullptr ? navigator->top() : nullptr;
}

void MultiversePage::didPushNext(const AppRoute&) {
    m_ticker.afterFrame([this] {
        const AppRoute* top = topNavigatorRoute();
        if (top != nullptr && !top->isPopup()) {
            pauseForCoveredRoute();
        }
    });
}

void MultiversePage::didPopNext(const AppRoute&) {
    m_ticker.afterFrame([this] {
        const AppRoute* top = topNavigatorRoute();
        if ((top != nullptr && top->isPopup()) || m_state.phase != WorldPhase::paused) {
            return;
        }
        m_state.phase = WorldPhase::resuming;
        m_state.lastTickElapsed.reset();
        // One more frame, so the popped page is gone and the layout is current.
        m_ticker.afterFrame([this] { resumeMultiverse(); });
    });
}

void MultiversePage::pauseForCoveredRoute() {
    if (m_state.phase == WorldPhase::paused) {
        return;
    }
    const bool wasReady = m_state.phase == WorldPhase::ready;
    m_state.phase = WorldPhase::paused;
    m_state.presetBeforePause = m_state.viewPreset;
    m_state.lastTickElapsed.reset();
    if (wasReady) {
        m_viewport->clearFrame();
    }
    try {
        if (m_engine && m_engine->isGpuRunning()) {
            m_engine->constructSetViewerPaused(true);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the viewer could not be paused", error);
    }
    syncGameplayBackgroundMusic();
    rebuild();
}

void MultiversePage::resumeMultiverse() {
    // Covered again before this came: the next pop resumes.
    if (m_state.phase != WorldPhase::resuming) {
        return;
    }
    // A boot still under way goes first: it makes the world ready, or this looks again once it ended.
    if (!m_boot.isFinished()) {
        whenFinished(m_boot, this, [this](QFuture<void>) { resumeMultiverse(); });
        return;
    }
    // A worker of the page that covered the world (a power lab's boot) may still be inside the engine: the world
    // touches it only once that worker left.
    if (m_engine && m_engine->handle() != 0 && kessal_workers::busy(m_engine->handle())) {
        whenFinished(kessal_workers::whenLeft(m_engine->handle()), this, [this](QFuture<void>) { resumeMultiverse(); });
        return;
    }
    m_state.lastTickElapsed.reset();
    m_viewport->clearFrame();
    m_state.status = QStringLiteral("resuming planet…");
    rebuild();
    try {
        ensureEngine();
        m_engine->pointerUp();
        m_engine->constructSetViewerPaused(false);
        if (knownAndPositive(m_state.lastConstraints)) {
            applyViewportSize(*m_state.lastConstraints, true);
        }
        const bool gpuRunning = m_engine->isGpuRunning();
        if (gpuRunning && m_engine->sceneIndex() == kMultiverseSceneIndex) {
            // The world is still loaded: back to the view it had.
            if (const std::optional<std::int32_t> preset = std::exchange(m_state.presetBeforePause, std::nullopt)) {
                m_engine->multiverseSetViewPreset(*preset);
            }
            m_engine->multiverseRefreshBackground();
            markMultiverseReady();
            resendHeldMoveKeysAfterFrame();
        } else if (gpuRunning) {
            // Another scene took the engine: the multiverse is loaded again in place.
            if (reapplyMultiverseSession()) {
                markMultiverseReady();
                m_state.presetBeforePause.reset();
            }
        } else if (knownAndPositive(m_state.lastConstraints)) {
            // The GPU was released: boot again on the new engine.
            whenFinished(boot(*m_state.lastConstraints, m_state.devicePixelRatio, true), this, [this](QFuture<void>) {
                m_state.presetBeforePause.reset();
                endResume();
            });
            return;
        } else {
            m_state.presetBeforePause.reset();
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "World: the resume failed:" << error.what();
    }
    endResume();
}

void MultiversePage::endResume() {
    // Not made ready: the world boots again as from the start.
    if (m_state.phase == WorldPhase::resuming) {
        m_state.phase = WorldPhase::idle;
    }
    rebuild();
}

bool MultiversePage::reapplyMultiverseSession() {
    if (!m_engine || !m_engine->isGpuRunning()) {
        return false;
    }
    const QString scenesRoot = SceneAssets::ensureExtracted();
    const std::int32_t code = m_engine->loadMultiverse();
    if (code != 0) {
        const std::string error = m_engine->lastError();
        m_state.status =
            !error.empty() ? QString::fromStdString(error) : QStringLiteral("resume failed (%1)").arg(code);
        rebuild();
        return false;
    }
    applyMultiverseSession(*m_engine, scenesRoot, MultiverseStoreSource::memory);
    refreshSceneCatalog();
    m_engine->multiverseRefreshBackground();
    if (!m_engine->constructIntroAnimActive()) {
        m_engine->multiverseSetViewPreset(0);
    }
    return true;
}

void MultiversePage::markMultiverseReady() {
    // Everything is read before the world counts as ready, so a failing read leaves it not ready.
    KessalEngine& engine = *m_engine;
    const bool constructRunning = engine.constructIsRunning();
    const bool hatching = engine.constructIntroAnimActive();
    engine.multiverseCameraMode();
    const std::int32_t preset = engine.multiverseViewPreset();
    const MultiverseCellInfo home = engine.multiverseHomeCell();
    m_state.constructRunning = constructRunning;
    m_state.hatching = hatching;
    m_state.viewPreset = preset;
    m_state.controlsOpen = preset == 1;
    m_state.homeCell = home;
    m_state.cellBiome = home.kind();
    m_state.status = QString();
    m_state.phase = WorldPhase::ready;
}
