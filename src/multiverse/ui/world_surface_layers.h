#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QSize>

#include "multiverse/world_state.h"

class NoticeBanner;
class OrbitAutoSpinButton;
class PlayerSurfaceHud;
class SurfaceGuideArrows;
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
    // The HUD's: after an echo action the world re-reads its echo poll; Orbit closes the walk controls.
    std::function<void()> onEchoChanged;
    std::function<void()> onOrbit;
};

// The layers over the world that belong to the planet and its surface: the guide arrows, the surface HUD with
// its walk controls, the orbit auto-spin pill, the transit tower, claim and build prompts, the patch enter button
// and the patch scene's bars (which carry a HUD of their own). Each shows where the world's rules say and gets its
// values from the state; the prompts' buttons reach WorldSurfaceActions.
class WorldSurfaceLayers : public QObject {
    Q_OBJECT

public:
    WorldSurfaceLayers(QWidget* stack, WorldSurfaceActions& actions, WorldSurfaceLayerActions layerActions);

    void apply(const WorldState& state, const WorldEngineFacts& engine);
    void place(QSize size);

    SurfaceGuideArrows* guide() const { return m_guide; }
    PlayerSurfaceHud* hud() const { return m_hud; }
    OrbitAutoSpinButton* autoSpin() const { return m_autoSpin; }
    TransitTowerPanel* towerPanel() const { return m_tower; }
    PlanetClaimPanel* claimPanel() const { return m_claim; }
    PatchBuildPanel* buildPanel() const { return m_build; }
    PatchEnterButton* enterButton() const { return m_enter; }
    PatchSceneChrome* sceneChrome() const { return m_sceneChrome; }

private:
    // Finds the banner of the notice host above the stack and re-places the layers whenever a notice changes.
    void watchNoticeBanner();

    QWidget* m_stack;
    SurfaceGuideArrows* m_guide;
    PlayerSurfaceHud* m_hud;
    PlayerSurfaceHud* m_sceneHud;
    bool m_hudAtBottom = false;
    bool m_hudShown = false;
    bool m_constructPanelOpen = false;
    // The notice banner above the stack, watched so that the enter button moves below a shown notice.
    QPointer<NoticeBanner> m_noticeBanner;
    OrbitAutoSpinButton* m_autoSpin;
    TransitTowerPanel* m_tower;
    PlanetClaimPanel* m_claim;
    PatchBuildPanel* m_build;
    PatchEnterButton* m_enter;
    PatchSceneChrome* m_sceneChrome;
};
