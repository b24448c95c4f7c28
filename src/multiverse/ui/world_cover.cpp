#include "multiverse/ui/world_cover.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <QDebug>
#include <QWidget>

#include "app/scene_assets.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_frame_view.h"
#include "engine/ui/frame_ticker.h"
#include "multiverse/ui/multiverse_session.h"
#include "multiverse/ui/world_boot.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route.h"

namespace {

// The scene index of the multiverse.
constexpr std::int32_t kMultiverseSceneIndex = -3;

bool knownAndPositive(const std::optional<QSizeF>& size) {
    return size && size->width() > 0 && size->height() > 0;
}

}  // namespace

WorldCover::WorldCover(WorldCoverContext context, QObject* parent) : QObject(parent), m_context(std::move(context)) {}

const AppRoute* WorldCover::topNavigatorRoute() const {
    const AppNavigator* navigator = AppNavigator::of(m_context.view);
    return navigator != nullptr ? navigator->top() : nullptr;
}

void WorldCover::covered() {
    m_context.ticker.afterFrame([this] {
        const AppRoute* top = topNavigatorRoute();
        if (top != nullptr && !top->isPopup()) {
            pause();
        }
    });
}

void WorldCover::uncovered() {
    m_context.ticker.afterFrame([this] {
        const AppRoute* top = topNavigatorRoute();
        if ((top != nullptr && top->isPopup()) || m_context.state.phase != WorldPhase::paused) {
            return;
        }
        m_context.state.phase = WorldPhase::resuming;
        m_context.state.lastTickElapsed.reset();
        // One more frame, so the popped page is gone and the layout is current.
        m_context.ticker.afterFrame([this] { resume(); });
    });
}

void WorldCover::pause() {
    if (m_context.state.phase == WorldPhase::paused) {
        return;
    }
    const bool wasReady = m_context.state.phase == WorldPhase::ready;
    m_context.state.phase = WorldPhase::paused;
    m_context.state.presetBeforePause = m_context.state.viewPreset;
    m_context.state.lastTickElapsed.reset();
    if (wasReady) {
        m_context.viewport.clearFrame();
    }
    try {
        const std::shared_ptr<KessalEngine> engine = m_context.engine();
        if (engine && engine->isGpuRunning()) {
            engine->constructSetViewerPaused(true);
        }
    } catch (const std::exception& error) {
        m_failures.failed("World: the viewer could not be paused", error);
    }
    m_context.syncGameplayBackgroundMusic();
    m_context.rebuild();
}

void WorldCover::resume() {
    // Covered again before this came: the next pop resumes.
    if (m_context.state.phase != WorldPhase::resuming) {
        return;
    }
    // A boot still under way goes first: it makes the world ready, or this looks again once it ended.
    if (!m_context.boot.running().isFinished()) {
        whenFinished(m_context.boot.running(), this, [this](QFuture<void>) { resume(); });
        return;
    }
    // A worker of the page that covered the world (a power lab's boot) may still be inside the engine: the world
    // touches it only once that worker left.
    if (const std::shared_ptr<KessalEngine> engine = m_context.engine();
        engine && engine->handle() != 0 && kessal_workers::busy(engine->handle())) {
        whenFinished(kessal_workers::whenLeft(engine->handle()), this, [this](QFuture<void>) { resume(); });
        return;
    }
    m_context.state.lastTickElapsed.reset();
    m_context.viewport.clearFrame();
    m_context.state.status = QStringLiteral("resuming planet…");
    m_context.rebuild();
    try {
        m_context.ensureEngine();
        const std::shared_ptr<KessalEngine> engine = m_context.engine();
        engine->pointerUp();
        engine->constructSetViewerPaused(false);
        if (knownAndPositive(m_context.state.lastConstraints)) {
            m_context.resizeEngine(*m_context.state.lastConstraints);
        }
        const bool gpuRunning = engine->isGpuRunning();
        if (gpuRunning && engine->sceneIndex() == kMultiverseSceneIndex) {
            // The world is still loaded: back to the view it had.
            if (const std::optional<std::int32_t> preset =
                    std::exchange(m_context.state.presetBeforePause, std::nullopt)) {
                engine->multiverseSetViewPreset(*preset);
            }
            engine->multiverseRefreshBackground();
            markMultiverseReady();
            m_context.resendHeldMoveKeysAfterFrame();
        } else if (gpuRunning) {
            // Another scene took the engine: the multiverse is loaded again in place.
            if (reapplyMultiverseSession()) {
                markMultiverseReady();
                m_context.state.presetBeforePause.reset();
            }
        } else if (knownAndPositive(m_context.state.lastConstraints)) {
            // The GPU was released: boot again on the new engine.
            whenFinished(m_context.boot.boot(*m_context.state.lastConstraints, m_context.state.devicePixelRatio, true),
                         this, [this](QFuture<void>) {
                             m_context.state.presetBeforePause.reset();
                             endResume();
                         });
            return;
        } else {
            m_context.state.presetBeforePause.reset();
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "World: the resume failed:" << error.what();
    }
    endResume();
}

void WorldCover::endResume() {
    // Not made ready: the world boots again as from the start.
    if (m_context.state.phase == WorldPhase::resuming) {
        m_context.state.phase = WorldPhase::idle;
    }
    m_context.rebuild();
}

bool WorldCover::reapplyMultiverseSession() {
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine || !engine->isGpuRunning()) {
        return false;
    }
    const QString scenesRoot = SceneAssets::ensureExtracted();
    const std::int32_t code = engine->loadMultiverse();
    if (code != 0) {
        const std::string error = engine->lastError();
        m_context.state.status =
            !error.empty() ? QString::fromStdString(error) : QStringLiteral("resume failed (%1)").arg(code);
        m_context.rebuild();
        return false;
    }
    applyMultiverseSession(*engine, scenesRoot, MultiverseStoreSource::memory);
    m_context.refreshSceneCatalog();
    engine->multiverseRefreshBackground();
    if (!engine->constructIntroAnimActive()) {
        engine->multiverseSetViewPreset(0);
    }
    return true;
}

void WorldCover::markMultiverseReady() {
    // Everything is read before the world counts as ready, so a failing read leaves it not ready.
    const std::shared_ptr<KessalEngine> held = m_context.engine();
    KessalEngine& engine = *held;
    const bool constructRunning = engine.constructIsRunning();
    const bool hatching = engine.constructIntroAnimActive();
    engine.multiverseCameraMode();
    const std::int32_t preset = engine.multiverseViewPreset();
    const MultiverseCellInfo home = engine.multiverseHomeCell();
    m_context.state.constructRunning = constructRunning;
    m_context.state.moveSurface(hatching ? SurfaceMove::hatchStarted : SurfaceMove::hatchEnded);
    m_context.state.viewPreset = preset;
    m_context.state.controlsOpen = preset == 1;
    m_context.state.homeCell = home;
    m_context.state.cellBiome = home.kind();
    m_context.state.status = QString();
    m_context.state.phase = WorldPhase::ready;
}

#include "moc_world_cover.cpp"
