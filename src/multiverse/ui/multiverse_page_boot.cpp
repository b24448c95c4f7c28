#include <exception>
#include <memory>

#include <QDebug>
#include <QPromise>

#include "app/animation_assets.h"
#include "app/scene_assets.h"
#include "app/scene_audio_director.h"
#include "app/zozizadivo_storage.h"
#include "engine/engine_render_size.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "engine/when_finished.h"
#include "multiverse/ui/multiverse_page.h"
#include "multiverse/ui/multiverse_session.h"
#include "multiverse/world_layers.h"
#include "onboarding/onboarding_store.h"
#include "onboarding/ui/onboarding_gate.h"

namespace {

// The hatch intro's animation, asked of the engine while the intro has not been seen.
constexpr std::int32_t kHatchIntroAnimation = 1;

}  // namespace

bool MultiversePage::bootDue() const {
    // Not while a covering page paused the world or its resume is under way: the resume decides then.
    return m_state.phase == WorldPhase::idle;
}

QFuture<void> MultiversePage::boot(QSizeF size, double devicePixelRatio, bool force) {
    if (!m_boot.isFinished() || (m_state.phase == WorldPhase::ready && !force)) {
        return QtFuture::makeReadyFuture();
    }
    // A boot given up after its time limit may still be inside the engine: nothing else boots it until it leaves.
    if (m_engine && m_engine->handle() != 0 && kessal_workers::busy(m_engine->handle())) {
        awaitBootWorker();
        return QtFuture::makeReadyFuture();
    }
    m_state.phase = WorldPhase::booting;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_boot = done->future();
    // However the boot ends: a failed boot keeps its error on screen and is tried again later; one that neither
    // failed nor made the world ready leaves it idle (a pause or a resume that came meanwhile keeps its phase),
    // and the state is shown.
    const auto end = [this, done](bool failed) {
        if (m_state.phase == WorldPhase::booting) {
            m_state.phase = failed ? WorldPhase::failed : WorldPhase::idle;
        }
        if (m_state.phase == WorldPhase::failed) {
            scheduleBootRetry();
        } else if (!failed) {
            m_failedBoots = 0;
        }
        rebuild();
        done->finish();
    };
    QString scenesRoot;
    QFuture<int> booting;
    try {
        booting = bootImpl(size, devicePixelRatio, force, scenesRoot);
    } catch (const std::exception& error) {
        m_state.status = QString::fromStdString(error.what());
        end(true);
        return done->future();
    }
    // Neither the page nor the engine is held while the worker runs: either may go meanwhile.
    whenFinished(booting, this,
                 [this, end, booted = std::weak_ptr<KessalEngine>(m_engine), scenesRoot](QFuture<int> finished) {
                     bool failed = false;
                     try {
                         const int code = finished.result();
                         if (booted.lock() == m_engine) {
                             failed = !finishBoot(code, scenesRoot);
                         }
                     } catch (const std::exception& error) {
                         m_state.status = QString::fromStdString(error.what());
                         failed = true;
                     } catch (...) {
                         qWarning() << "World: the boot failed with an unknown error";
                         failed = true;
                     }
                     end(failed);
                 });
    return done->future();
}

QFuture<int> MultiversePage::bootImpl(QSizeF size, double devicePixelRatio, bool force, QString& scenesRoot) {
    ensureEngine();
    m_state.devicePixelRatio = devicePixelRatio;
    const QSizeF pixels = sceneGalleryPixelSize(size.width(), size.height(), devicePixelRatio);
    m_state.viewportWidth = size.width();
    m_state.viewportHeight = size.height();
    m_state.pixelWidth = static_cast<std::int32_t>(pixels.width());
    m_state.pixelHeight = static_cast<std::int32_t>(pixels.height());
    m_state.status = force ? QStringLiteral("resuming planet…") : QStringLiteral("KessalInit…");
    rebuild();

    const QString charactersDir = ZozizadivoStorage::charactersDir();
    const QString dataRoot = AnimationAssets::ensureExtracted();
    scenesRoot = SceneAssets::ensureExtracted();
    const bool playIntro = !m_services.onboarding.hatchIntroSeen();
    return m_engine->bootMultiverseAsync(
        static_cast<std::uint32_t>(m_state.pixelWidth), static_cast<std::uint32_t>(m_state.pixelHeight),
        charactersDir.toStdString(), dataRoot.toStdString(), playIntro ? kHatchIntroAnimation : 0, devicePixelRatio);
}

bool MultiversePage::finishBoot(int code, const QString& scenesRoot) {
    KessalEngine& engine = *m_engine;
    if (code != 0) {
        m_state.status = QString::fromStdString(engine.bootError(code));
        return false;
    }
    applyMultiverseSession(engine, scenesRoot, MultiverseStoreSource::files);
    refreshSceneCatalog();

    const bool hatching = engine.constructIntroAnimActive();
    if (hatching) {
        m_services.sceneAudio.beginSession();
    } else {
        engine.multiverseSetViewPreset(0);
    }
    m_state.constructRunning = engine.constructIsRunning();
    m_state.hatching = hatching;
    // The camera mode is read with the preset; the world shows nothing of it.
    engine.multiverseCameraMode();
    m_state.viewPreset = hatching ? engine.multiverseViewPreset() : 0;
    m_state.homeCell = engine.multiverseHomeCell();
    m_state.cellBiome = m_state.homeCell.kind();
    m_state.status = hatching ? QStringLiteral("hatching…") : QStringLiteral("ready");
    // A page that covered the world meanwhile keeps it paused; popping that page resumes the loaded world.
    if (m_state.phase == WorldPhase::paused) {
        return true;
    }
    m_state.phase = WorldPhase::ready;
    if (!hatching) {
        m_ticker.afterFrame([this] { offerOnboarding(); });
    }
    return true;
}

void MultiversePage::scheduleBootRetry() {
    ++m_failedBoots;
    m_bootRetry->start(m_bootRetryDelay ? m_bootRetryDelay(m_failedBoots) : worldBootRetryDelayMs(m_failedBoots));
}

std::optional<int> MultiversePage::bootRetryDelayMs() const {
    return m_bootRetry->isActive() ? std::optional<int>(m_bootRetry->interval()) : std::nullopt;
}

void MultiversePage::retryBoot() {
    m_bootRetry->stop();
    if (m_state.phase != WorldPhase::failed) {
        return;
    }
    // The next layout pass boots.
    m_state.phase = WorldPhase::idle;
    rebuild();
}

void MultiversePage::awaitBootWorker() {
    if (m_state.phase == WorldPhase::awaitingWorker) {
        return;
    }
    m_state.phase = WorldPhase::awaitingWorker;
    whenFinished(kessal_workers::whenLeft(m_engine->handle()), this, [this](QFuture<void>) {
        // A pause that came meanwhile keeps the world paused; its resume boots.
        if (m_state.phase == WorldPhase::awaitingWorker) {
            m_state.phase = WorldPhase::idle;
        }
        rebuild();
    });
}

void MultiversePage::refreshSceneCatalog() {
    try {
        KessalRows rows = m_engine->sceneCatalog();
        if (!rows.empty()) {
            // A row that does not read keeps the catalog the world had.
            m_sceneCatalog = buildSceneGalleryCatalog(rows);
            m_sceneCatalogRows = std::move(rows);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the scene catalog could not be read", error);
    }
}

void MultiversePage::offerOnboarding() {
    OnboardingGate::maybeShow(this, m_engine);
}
