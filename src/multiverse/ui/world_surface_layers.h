#pragma once

#include <functional>

#include <QObject>
#include <QSize>

#include "multiverse/world_state.h"

class OrbitAutoSpinButton;
class PatchBuildPanel;
class PatchEnterButton;
class PatchSceneChrome;
class PlanetClaimPanel;
class QWidget;
class TransitTowerPanel;
class WorldSurfaceActions;

// What the surface layers ask of the world besides the surface actions.
struct WorldSurfaceLayerActions {
    std::function<void(bool on)> onOrbitAutoSpin;
    // A prompt was dismissed ("Not now", "Stay"): the world sets its dismissed flag.
    std::function<void()> onDismissTower;
    std::function<void()> onDismissClaim;
    std::function<void()> onDismissBuild;
};

// The layers over the world that belong to the planet and its surface: the orbit auto-spin pill, the transit
// tower, claim and build prompts, the patch enter button and the patch scene's bars. Each shows where
// surfacePromptsShown says and gets its values from the state; their buttons reach WorldSurfaceActions.
class WorldSurfaceLayers : public QObject {
    Q_OBJECT

public:
    WorldSurfaceLayers(QWidget* stack, WorldSurfaceActions& actions, WorldSurfaceLayerActions layerActions);

    void apply(const WorldState& state, const WorldEngineFacts& engine);
    void place(QSize size);
    // The layers lie above what the world put in the stack before.
    void raise();

    PatchSceneChrome* sceneChrome() const { return m_sceneChrome; }

private:
    QWidget* m_stack;
    OrbitAutoSpinButton* m_autoSpin;
    TransitTowerPanel* m_tower;
    PlanetClaimPanel* m_claim;
    PatchBuildPanel* m_build;
    PatchEnterButton* m_enter;
    PatchSceneChrome* m_sceneChrome;
};
