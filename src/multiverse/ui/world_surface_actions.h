#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QPointer>

#include "engine/edge_failure_log.h"
#include "multiverse/ui/patch_build_wait.h"
#include "multiverse/world_services.h"
#include "multiverse/world_state.h"
#include "scenes/scene_catalog.h"

class KessalEngine;
class PlanetClaimStore;
class QWidget;

// What the surface actions act on: the world's view, state, engine, stores and sounds, and how they get back to
// the page.
struct WorldSurfaceActionsContext {
    using ScenePicker = std::function<QFuture<std::optional<SceneCatalogEntry>>(const QWidget* context,
                                                                                std::vector<SceneCatalogEntry> scenes)>;

    QWidget* view;  // notices and sheets open above it; the state is touched only while it is mounted
    WorldState& state;
    std::function<std::shared_ptr<KessalEngine>()> engine;  // the world's engine at the time of the call
    WorldServices services;
    PlanetClaimStore& claims;
    std::function<std::vector<SceneCatalogEntry>()> sceneCatalog;
    std::function<void()> rebuild;             // after every change of the state
    std::function<void()> resendHeldMoveKeys;  // after entering a patch scene; may be empty
    ScenePicker pickScene = nullptr;           // null: the patch build picker sheet
    PatchBuildDelay buildDelay = nullptr;      // null: a single-shot timer
};

// The actions of the prompts over a planet's surface and of the patch scene's bar: claim the planet, build a
// scene on the patch underfoot, travel through a transit tower, enter a built patch's scene and, inside it, leave,
// play, pause or restart it. Each acts only in the situation its prompt shows for, hides its prompt at once by its
// dismissed flag, and tells the user of a refusal by an error notice (the engine's last error, else its own text).
// Entry points for the views' callbacks; nothing is thrown.
class WorldSurfaceActions : public QObject {
    Q_OBJECT

public:
    explicit WorldSurfaceActions(WorldSurfaceActionsContext context, QObject* parent = nullptr);

    void claimPlanet();
    // Opens the picker; the build starts when a scene with an engine index is chosen.
    void openPatchBuildPicker();
    void launchTowerTransit();
    void enterPatchScene();
    void exitPatchScene();
    void patchScenePlay();
    void patchScenePause();
    void patchSceneRestart();
    // The engine reports that no build is under way: a build the wait stopped waiting for has landed. It is kept
    // across a replacement of the world's engine and lands on the engine the world runs on.
    void landPendingBuild();
    bool hasPendingBuild() const { return m_pendingBuild.has_value(); }
    // The world closes: a pending build that the engine reports finished is recorded in the claims; one still
    // under way goes with the engine.
    void recordPendingBuildAtClose();
    // Test hook: how the build wait pauses between its polls (a single-shot timer unless set).
    void setBuildDelayForTesting(PatchBuildDelay delay) { m_context.buildDelay = std::move(delay); }

private:
    void buildScene(const SceneCatalogEntry& scene);
    // A command inside the patch scene, then the patch poll read again. A refusal (false) shows the failure text
    // with the engine's last error.
    void runSceneCommand(const char* edge, const QString& failure, const std::function<bool(KessalEngine&)>& command);
    bool ready() const;
    bool mounted() const;
    // The engine's last error, else the fallback.
    QString engineErrorText(KessalEngine& engine, const QString& fallback) const;
    void notice(const QString& text, bool error = false) const;
    void noticeFailure(const std::exception& error, const QString& fallback);
    PatchClaimPoll freshPatchPoll(KessalEngine& engine) const;

    WorldSurfaceActionsContext m_context;
    QPointer<QWidget> m_view;
    std::optional<PatchBuildLanding> m_pendingBuild;
    EdgeFailureLog m_failures;
};
