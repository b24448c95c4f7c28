/*
 * Turns taps on the surface prompts and the patch scene's bar into engine calls and carries the
 * results back into the world's state. An action first checks the state, then hides its prompt if
 * it has one to dismiss, fetches the engine and calls it inside a try block, where a refusal or an
 * exception ends as a notice or a log entry. The state is shared with the page by reference, so
 * changes to it are followed by rebuild(). A build spans several calls: the picker leads to
 * buildScene(), whose wait may hand back a landing that is held until landPendingBuild() or
 * recordPendingBuildAtClose() takes it.
 */
#include "multiverse/ui/world_surface_actions.h"

#include <exception>
#include <utility>

#include <QWidget>

#include "app/audio_store.h"
#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "multiverse/patch_claim_sync.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/ui/patch_build_picker_sheet.h"
#include "multiverse/world_hud_polls.h"
#include "widgets/app_notice_host.h"
#include "widgets/widget_mounted.h"

// The view is read from m_context and not from the moved parameter, which works because m_context
// is declared before m_view. m_view turns null when the widget is destroyed, while the raw pointer
// in the context does not, so the methods use m_view. The state and the claims are held by
// reference and must outlive this object.
WorldSurfaceActions::WorldSurfaceActions(WorldSurfaceActionsContext context, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_view(m_context.view) {
    // Filled in once here, so openPatchBuildPicker() can call it without a check.
    if (!m_context.pickScene) {
        m_context.pickScene = showPatchBuildPickerSheet;
    }
}

bool WorldSurfaceActions::ready() const {
    return m_context.state.phase == WorldPhase::ready;
}

bool WorldSurfaceActions::mounted() const {
    return widgetMounted(m_view);
}

QString WorldSurfaceActions::engineErrorText(KessalEngine& engine, const QString& fallback) const {
    const std::string error = engine.lastError();
    return error.empty() ? fallback : QString::fromStdString(error);
}

// Does nothing once the view is unmounted, so callers need not check before they report.
void WorldSurfaceActions::notice(const QString& text, bool error) const {
    if (mounted()) {
        showAppNotice(m_view, AppNotice{.text = text, .error = error});
    }
}

// The failure is logged even when no view is left to show the notice. The user sees only the
// fallback; the exception itself goes to the log, under a label such as "World: Claim failed".
void WorldSurfaceActions::noticeFailure(const std::exception& error, const QString& fallback) {
    m_failures.failed("World: " + fallback.toStdString(), error);
    notice(fallback, true);
}

// The callers keep this inside their try blocks, so an exception from the engine or the parsing
// does not reach a view's callback.
PatchClaimPoll WorldSurfaceActions::freshPatchPoll(KessalEngine& engine) const {
    return PatchClaimPoll::fromJson(engine.patchClaimPoll());
}

void WorldSurfaceActions::claimPlanet() {
    WorldState& state = m_context.state;
    // Checked before anything changes: a tap that comes after the offer has gone leaves the
    // panel's flag alone.
    if (!ready() || !state.patchPoll.canClaim) {
        return;
    }
    // Set before the engine is asked, so the panel goes at once. It stays dismissed when the
    // engine is missing or refuses, since nothing here sets the flag back.
    state.claimPanelDismissed = true;
    m_context.rebuild();
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    try {
        // The engine decides first; a refusal leaves the claims store untouched.
        if (!engine->patchClaimPlanet()) {
            notice(engineErrorText(*engine, tr("Claim failed")), true);
            return;
        }
        // The cell of the poll held now, not of a later one.
        const PatchClaimPoll& held = state.patchPoll;
        // The store takes the cell before the sync, because the sync hands the engine what the
        // store holds.
        m_context.claims.claimCell(held.cellIx, held.cellIy, held.cellIz);
        syncPatchClaimToEngine(*engine, m_context.claims);
        m_context.services.audio.playPlanetClaimSfx();
        notice(QString::fromUtf8("Planet claimed — build on any patch"));
    } catch (const std::exception& error) {
        noticeFailure(error, tr("Claim failed"));
    }
}

void WorldSurfaceActions::openPatchBuildPicker() {
    WorldState& state = m_context.state;
    if (!ready() || !state.patchPoll.canBuild) {
        return;
    }
    state.buildPanelDismissed = true;
    m_context.rebuild();
    // The picker answers through a future, so this method returns while the sheet is still open
    // and the build starts from the callback.
    whenFinished(m_context.pickScene(m_view, m_context.sceneCatalog()), this,
                 [this](const QFuture<std::optional<SceneCatalogEntry>>& picked) {
                     // A future that ended without a result has nothing to read, so the count is
                     // checked before result() is called.
                     if (!mounted() || picked.resultCount() == 0) {
                         return;
                     }
                     const std::optional<SceneCatalogEntry> scene = picked.result();
                     // An empty result means that no scene was chosen. An entry without an index
                     // is dropped here because buildScene() dereferences the index unchecked.
                     if (scene && scene->index) {
                         buildScene(*scene);
                     }
                 });
}

void WorldSurfaceActions::buildScene(const SceneCatalogEntry& scene) {
    // A copy, taken after the choice and before the build starts: the poll in the state may be
    // replaced while the build runs, and the landing still has to name this cell.
    const PatchClaimPoll cell = m_context.state.patchPoll;
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    try {
        const std::int32_t patch = engine->patchBuild(*scene.index);
        // A negative number is the refusal; 0 is a valid patch.
        if (patch < 0) {
            notice(engineErrorText(*engine, tr("Build failed")), true);
            return;
        }
        notice(tr("Building ") + scene.title + QString::fromUtf8("…"));
        AudioStore& audio = m_context.services.audio;
        audio.playBuildingRisingSfx();
        PatchBuildWait::start({.engine = engine,
                               .view = m_view,
                               .audio = audio,
                               .claims = m_context.claims,
                               .cellIx = cell.cellIx,
                               .cellIy = cell.cellIy,
                               .cellIz = cell.cellIz,
                               .patchIndex = patch,
                               .sceneIndex = *scene.index,
                               .sceneTitle = scene.title},
                              m_context.buildDelay, [this, guard = QPointer<QObject>(this)](PatchBuildLanding landing) {
                                  // The wait may call back after this object is gone; the guard is
                                  // then null and the landing is dropped.
                                  if (guard) {
                                      // One landing is held at a time; a new one takes the place
                                      // of the old.
                                      m_pendingBuild.emplace(std::move(landing));
                                  }
                              });
    } catch (const std::exception& error) {
        noticeFailure(error, tr("Build failed"));
    }
}

void WorldSurfaceActions::landPendingBuild() {
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    // With no usable engine the landing stays held, so a later call can still land it.
    if (!m_pendingBuild || !engine || engine->handle() == 0) {
        return;
    }
    PatchBuildLanding landing = std::move(*m_pendingBuild);
    // A moved-from optional still counts as holding a value, so without the reset
    // hasPendingBuild() would stay true. Emptying it before landPatchBuild() also means that a
    // call made from inside the landing finds nothing to land twice.
    m_pendingBuild.reset();
    // The world may run on another engine by now (booted again after a page took the GPU): the build is recorded
    // all the same, and the claims go to the engine the world runs on.
    landing.engine = engine;
    landPatchBuild(landing);
}

void WorldSurfaceActions::recordPendingBuildAtClose() {
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    // While the engine's workers are busy it is not asked for its state, and the build stays
    // unrecorded.
    if (!m_pendingBuild || !engine || engine->handle() == 0 || kessal_workers::busy(engine->handle())) {
        return;
    }
    try {
        if (PatchClaimPoll::fromJson(engine->patchClaimPoll()).buildingInProgress) {
            return;
        }
    } catch (const std::exception& error) {
        // Without an answer the build cannot be taken as finished, so it is logged and not
        // recorded.
        m_failures.failed("World: the build state at close", error);
        return;
    }
    const PatchBuildLanding& landing = *m_pendingBuild;
    m_context.claims.recordBuild(landing.cellIx, landing.cellIy, landing.cellIz, landing.patchIndex,
                                 landing.sceneIndex);
    // Emptied after recording, so a second call at close records nothing more.
    m_pendingBuild.reset();
}

void WorldSurfaceActions::launchTowerTransit() {
    WorldState& state = m_context.state;
    // A negative tower means none; 0 is a valid one.
    if (!ready() || !state.towerPoll.near || state.towerPoll.tower < 0) {
        return;
    }
    state.towerPanelDismissed = true;
    m_context.rebuild();
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    try {
        if (!engine->towerTransitLaunch(state.towerPoll.tower)) {
            notice(QString::fromUtf8("Transit failed — try again"), true);
            return;
        }
        // The transit has already happened in the engine, but the state may only be touched while
        // the view is mounted.
        if (!mounted()) {
            return;
        }
        // The viewer now stands in another cell, so the biome is read again and shown before the
        // resources are polled. The second rebuild runs only when that poll returns true.
        state.cellBiome = engine->multiverseViewerCell().kind();
        m_context.rebuild();
        if (pollPlanetResources(state, *engine, m_context.services)) {
            m_context.rebuild();
        }
    } catch (const std::exception& error) {
        noticeFailure(error, QString::fromUtf8("Transit failed — try again"));
    }
}

void WorldSurfaceActions::enterPatchScene() {
    WorldState& state = m_context.state;
    // Once inside, the surface has moved to the patch scene, so a second tap ends here.
    if (!ready() || !state.patchPoll.canEnter || state.inPatchScene()) {
        return;
    }
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    try {
        if (!engine->patchEnter()) {
            notice(engineErrorText(*engine, tr("Could not enter scene")), true);
            return;
        }
        if (!mounted()) {
            return;
        }
        state.moveSurface(SurfaceMove::patchSceneEntered);
        // The held poll was read before the entry; the scene bar takes its title and playing flag
        // from this new one.
        state.patchPoll = freshPatchPoll(*engine);
        // The dock sheet, the construct panel and the controls belong to the world outside and are
        // closed in the same rebuild that shows the scene.
        state.dockSheet = MultiverseDockSheet::none;
        state.constructPanelOpen = false;
        state.controlsOpen = false;
        m_context.rebuild();
        // Keys held down across the entry are sent again, after the state has moved into the
        // scene.
        if (m_context.resendHeldMoveKeys) {
            m_context.resendHeldMoveKeys();
        }
    } catch (const std::exception& error) {
        noticeFailure(error, tr("Could not enter scene"));
    }
}

void WorldSurfaceActions::exitPatchScene() {
    WorldState& state = m_context.state;
    if (!ready() || !state.inPatchScene()) {
        return;
    }
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    try {
        // If this throws, the state still says the scene is open, so the bar stays and leaving can
        // be tried again. The failure is only logged.
        engine->patchExit();
        if (mounted()) {
            state.moveSurface(SurfaceMove::patchSceneLeft);
            state.patchPoll = freshPatchPoll(*engine);
            m_context.rebuild();
        }
    } catch (const std::exception& error) {
        m_failures.failed("World: leaving the patch scene", error);
    }
}

void WorldSurfaceActions::patchScenePlay() {
    // Play gives no result to check, so the command returns true and the refusal branch is not
    // reached. The empty text makes an exception a log entry only.
    runSceneCommand("World: playing the patch scene", {}, [](KessalEngine& engine) {
        engine.patchScenePlay();
        return true;
    });
}

void WorldSurfaceActions::patchScenePause() {
    runSceneCommand("World: pausing the patch scene", {}, [](KessalEngine& engine) {
        engine.patchScenePause();
        return true;
    });
}

void WorldSurfaceActions::patchSceneRestart() {
    // Restart can be refused by the engine, so its result is passed on and it brings a text to
    // show.
    runSceneCommand("World: restarting the patch scene", tr("Restart failed"),
                    [](KessalEngine& engine) { return engine.patchSceneRestart(); });
}

// `edge` labels the log entry when `failure` is empty; otherwise noticeFailure() makes its label
// from the failure text.
void WorldSurfaceActions::runSceneCommand(const char* edge, const QString& failure,
                                          const std::function<bool(KessalEngine&)>& command) {
    if (!m_context.state.inPatchScene()) {
        return;
    }
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    try {
        if (!command(*engine)) {
            notice(engineErrorText(*engine, failure), true);
            return;
        }
        if (mounted()) {
            // The playing flag is read back from the engine and not assumed from the command, so
            // the bar shows what the engine reports.
            m_context.state.patchPoll = freshPatchPoll(*engine);
            m_context.rebuild();
        }
    } catch (const std::exception& error) {
        // A command with a failure text tells the user; the others are only logged.
        if (failure.isEmpty()) {
            m_failures.failed(edge, error);
        } else {
            noticeFailure(error, failure);
        }
    }
}

#include "moc_world_surface_actions.cpp"
