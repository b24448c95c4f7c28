#pragma once

#include <array>
#include <optional>

#include <QColor>
#include <QString>

#include "echo/echo_poll.h"

class KessalEngine;

// The surface HUD's sizes by window width: compact below 520, wide from 720.
struct PlayerSurfaceHudMetrics {
    static constexpr double kCompactBelowWidth = 520;
    static constexpr double kWideFromWidth = 720;
    // A wide window centres the HUD's row at most this wide.
    static constexpr int kWideRowMaxWidth = 820;

    bool compact = false;
    bool wide = false;
    int buttonSize = 50;   // the party and rail buttons, and Orbit
    int destroySize = 58;  // the Destroy button
    int sideMargin = 12;

    static PlayerSurfaceHudMetrics forWidth(double windowWidth);
    // Between the HUD's row and the bottom edge: the safe inset plus 10 with the move stick, plus 6 without.
    static int bottomMargin(int bottomInset, bool showMoveControls);
};

enum class HudButtonIcon {
    openBook,
    play,
    lyingFigure,
    arrowDownLeft,
    arrowUpRight,
    flame,
    pushPin,
    walkingFigure,
    clickTarget,
    globe,
};

// What a tap on a HUD button does.
enum class HudAction {
    openCodex,
    toggleLimp,
    callAll,
    retractAll,
    setRepair,
    setDestruction,
    setFollow,
    setStay,
    magnet,
    orbit,
};

// One square button of the HUD, as the HUD shows it.
struct HudButtonSpec {
    HudAction action = HudAction::openCodex;
    QString label;
    HudButtonIcon icon = HudButtonIcon::openBook;
    int size = 50;
    bool enabled = true;
    bool active = false;
    bool glow = false;
    std::optional<QRgb> color;  // none: cyan while active, white otherwise

    bool operator==(const HudButtonSpec&) const = default;
};

// How a HUD button is painted: colours with their opacities (0..1).
struct HudButtonLook {
    QRgb ink = 0;         // the button's colour, opaque
    double emphasis = 1;  // 1 enabled, 0.35 disabled
    QRgb fill = 0;        // the ink, or black
    double fillOpacity = 0;
    QRgb border = 0;  // the ink, or white
    double borderOpacity = 0;
    double borderWidth = 1;
    bool castsGlow = false;  // the ink at 0.25, blur 10
    double iconOpacity = 1;
    double labelOpacity = 0.92;
    double opacity = 1;  // of the whole button
};

HudButtonLook hudButtonLook(const HudButtonSpec& button);

// What the HUD shows for an echo poll. Before the world's first poll the party's state is unknown: there is no
// status, and the buttons whose tap depends on that state are disabled.
struct PlayerSurfaceHudModel {
    std::optional<QString> statusLine;
    std::optional<QString> tagLine;      // only when a tag applies
    std::array<HudButtonSpec, 3> party;  // Codex, the limp toggle, Call or Recall
    std::array<HudButtonSpec, 3> rail;   // Destroy, Stay or Follow, Magnet
    std::optional<HudButtonSpec> orbit;  // only with the move stick shown and an orbit action given
};

PlayerSurfaceHudModel playerSurfaceHudModel(const std::optional<EchoPoll>& poll, const PlayerSurfaceHudMetrics& metrics,
                                            bool showMoveControls, bool orbitOffered);

// Makes the engine call of a party or rail action and returns true; Codex, Magnet and Orbit are not engine calls
// and return false. Throws what the engine's wrappers throw.
bool runHudEngineAction(HudAction action, KessalEngine& engine);
