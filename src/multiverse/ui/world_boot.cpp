#include "multiverse/ui/world_boot.h"

#include <exception>
#include <utility>

#include <QDebug>
#include <QPromise>
#include <QTimer>

#include "app/animation_assets.h"
#include "app/scene_assets.h"
#include "app/scene_audio_director.h"
#include "app/zozizadivo_storage.h"
#include "base/when_finished.h"
#include "engine/engine_render_size.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_gpu_handback.h"
#include "engine/kessal_workers.h"
#include "engine/ui/frame_ticker.h"
#include "multiverse/ui/multiverse_session.h"
#include "multiverse/world_layers.h"
#include "onboarding/onboarding_store.h"

namespace {

// The hatch intro's animation, asked of the engine while the intro has not been seen.
constexpr std::int32_t kHatchIntroAnimation = 1;

}  // namespace

WorldBoot::WorldBoot(WorldBootContext context, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &WorldBoot::retry);
}

bool WorldBoot::due() const {
    return m_context.state.phase == WorldPhase::idle;
}

QFuture<void> WorldBoot::boot(QSizeF size, double devicePixelRatio, bool force) {
    WorldState& state = m_context.state;
    if (!m_running.isFinished() || (state.phase == WorldPhase::ready && !force)) {
        return QtFuture::makeReadyFuture();
    }
    // A boot given up after its time limit may still be inside the engine: nothing else boots it until it leaves.
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (engine && engine->handle() != 0 && kessal_workers::busy(engine->handle())) {
        awaitWorker(kessal_workers::whenLeft(engine->handle()));
        return QtFuture::makeReadyFuture();
    }
    // The engine of a view closed just before still holds the GPU until it is destroyed.
    if (QFuture<void> handedBack = kessal_gpu_handback::whenDone(); !handedBack.isFinished()) {
        awaitWorker(std::move(handedBack));
        return QtFuture::makeReadyFuture();
    }
    state.phase = WorldPhase::booting;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_running = done->future();
    // However the boot ends: a failed boot keeps its error on screen and is tried again later; one that neither
    // failed nor made the world ready leaves it idle (a pause or a resume that came meanwhile keeps its phase),
    // and the state is shown.
    const auto end = [this, done](bool failed) {
        WorldState& state = m_context.state;
        if (state.phase == WorldPhase::booting) {
            state.phase = failed ? WorldPhase::failed : WorldPhase::idle;
        }
        if (state.phase == WorldPhase::failed) {
            scheduleRetry();
        } else if (!failed) {
            m_failedBoots = 0;
        }
        m_context.rebuild();
        done->finish();
    };
    QString scenesRoot;
    QFuture<int> booting;
    try {
        booting = start(size, devicePixelRatio, force, scenesRoot);
    } catch (const std::exception& error) {
        state.status = QString::fromStdString(error.what());
        end(true);
        return done->future();
    }
    // Neither the page nor the engine is held while the worker runs: either may go meanwhile.
    whenFinished(
        booting, this,
        [this, end, booted = std::weak_ptr<KessalEngine>(m_context.engine()), scenesRoot](QFuture<int> finished) {
            bool failed = false;
            try {
                const int code = finished.result();
                if (booted.lock() == m_context.engine()) {
                    failed = !finish(code, scenesRoot);
                }
            } catch (const std::exception& error) {
                m_context.state.status = QString::fromStdString(error.what());
                failed = true;
            } catch (...) {
                qWarning() << "World: the boot failed with an unknown error";
                failed = true;
            }
            end(failed);
        });
    return done->future();
}

QFuture<int> WorldBoot::start(QSizeF size, double devicePixelRatio, bool force, QString& scenesRoot) {
    m_context.ensureEngine();
    WorldState& state = m_context.state;
    state.devicePixelRatio = devicePixelRatio;
    const QSizeF pixels = sceneGalleryPixelSize(size.width(), size.height(), devicePixelRatio);
    state.viewportWidth = size.width();
    state.viewportHeight = size.height();
    state.pixelWidth = static_cast<std::int32_t>(pixels.width());
    state.pixelHeight = static_cast<std::int32_t>(pixels.height());
    state.status = force ? QStringLiteral("resuming planet…") : QStringLiteral("KessalInit…");
    m_context.rebuild();

    const QString charactersDir = ZozizadivoStorage::charactersDir();
    const QString dataRoot = AnimationAssets::ensureExtracted();
    scenesRoot = SceneAssets::ensureExtracted();
    const bool playIntro = !m_context.services.onboarding.hatchIntroSeen();
    return m_context.engine()->bootMultiverseAsync(
        static_cast<std::uint32_t>(state.pixelWidth), static_cast<std::uint32_t>(state.pixelHeight),
        charactersDir.toStdString(), dataRoot.toStdString(), playIntro ? kHatchIntroAnimation : 0, devicePixelRatio);
}

bool WorldBoot::finish(int code, const QString& scenesRoot) {
    KessalEngine& engine = *m_context.engine();
    WorldState& state = m_context.state;
    if (code != 0) {
        state.status = QString::fromStdString(engine.bootError(code));
        return false;
    }
    applyMultiverseSession(engine, scenesRoot, MultiverseStoreSource::files);
    m_context.refreshSceneCatalog();

    const bool hatching = engine.constructIntroAnimActive();
    if (hatching) {
        m_context.services.sceneAudio.beginSession();
    } else {
        engine.multiverseSetViewPreset(0);
    }
    state.constructRunning = engine.constructIsRunning();
    state.moveSurface(hatching ? SurfaceMove::hatchStarted : SurfaceMove::hatchEnded);
    // The camera mode is read with the preset; the world shows nothing of it.
    engine.multiverseCameraMode();
    state.viewPreset = hatching ? engine.multiverseViewPreset() : 0;
    state.homeCell = engine.multiverseHomeCell();
    state.cellBiome = state.homeCell.kind();
    state.status = hatching ? QStringLiteral("hatching…") : QStringLiteral("ready");
    // A page that covered the world meanwhile keeps it paused; popping that page resumes the loaded world.
    if (state.phase == WorldPhase::paused) {
        return true;
    }
    state.phase = WorldPhase::ready;
    if (!hatching) {
        m_context.ticker.afterFrame([offer = m_context.offerOnboarding] { offer(); });
    }
    return true;
}

void WorldBoot::scheduleRetry() {
    ++m_failedBoots;
    m_retry->start(m_retryDelay ? m_retryDelay(m_failedBoots) : worldBootRetryDelayMs(m_failedBoots));
}

std::optional<int> WorldBoot::retryDelayMs() const {
    return m_retry->isActive() ? std::optional<int>(m_retry->interval()) : std::nullopt;
}

void WorldBoot::retry() {
    m_retry->stop();
    if (m_context.state.phase != WorldPhase::failed) {
        return;
    }
    // The next layout pass boots.
    m_context.state.phase = WorldPhase::idle;
    m_context.rebuild();
}

void WorldBoot::awaitWorker(QFuture<void> left) {
    WorldState& state = m_context.state;
    if (state.phase == WorldPhase::awaitingWorker) {
        return;
    }
    state.phase = WorldPhase::awaitingWorker;
    whenFinished(std::move(left), this, [this](QFuture<void>) {
        // A pause that came meanwhile keeps the world paused; its resume boots.
        if (m_context.state.phase == WorldPhase::awaitingWorker) {
            m_context.state.phase = WorldPhase::idle;
        }
        m_context.rebuild();
    });
}

#include "moc_world_boot.cpp"
