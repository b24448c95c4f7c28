#pragma once

#include <cstdint>

#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include "multiverse/world_state.h"

// The texts, faces, visibility and places of the prompts over a planet's surface: the claim, build and tower
// panels, the enter button, the patch scene's chrome and the orbit auto-spin pill.

// The "Planet type" of a planet kind 0..6 ("Water" … "Organic"); "Unknown" outside.
QString planetKindName(std::int32_t kind);
// "(x, y, z)".
QString cellCoordinatesText(std::int32_t x, std::int32_t y, std::int32_t z);
// "Land-mass patch #<index>"; empty when the poll gave no patch (a negative index).
QString patchIndexLine(std::int32_t patchIndex);
// "Enter <title>", or "Enter" without a title.
QString patchEnterLabel(const QString& sceneTitle);
// The patch scene bar's title: the scene's, or "Scene" without one.
QString patchSceneBarTitle(const QString& sceneTitle);

struct OrbitAutoSpinFace {
    QString text;  // "Auto spin" or "Manual"
    bool accent;   // in the world's cyan, else dim
    bool operator==(const OrbitAutoSpinFace&) const = default;
};
OrbitAutoSpinFace orbitAutoSpinFace(bool autoSpin);

// Which of the surface prompts show for the world's state. The tower prompt goes before the claim and build
// prompts: at a tower neither shows.
struct SurfacePromptsShown {
    bool tower = false;
    bool claim = false;
    bool build = false;
    bool enter = false;
    bool sceneChrome = false;
    bool autoSpin = false;
    bool operator==(const SurfacePromptsShown&) const = default;
};
SurfacePromptsShown surfacePromptsShown(const WorldState& state, const WorldEngineFacts& engine);

// Where the prompts go in an area of the world's size, given the size each asks for and the heights the dock and
// the top chrome keep for themselves:
// the tower, claim and build cards centred with their bottom 12 above the dock's reserve;
QRect surfacePromptGeometry(QSize area, int dockReserve, QSize hint);
// where a card so placed would lie over one of the controls (in the same coordinates), the nearest place inside the
// room, moved down and sideways in steps of 4, that lies over none; the card as placed when the room has none.
QRect surfacePromptClearOf(QRect placed, QRect room, const QRegion& controls);
// the enter button centred with its top 4 under the top chrome, or 4 under a notice shown over it (its bottom
// edge in the area, 0 without one);
QRect patchEnterGeometry(QSize area, int topReserve, QSize hint, int noticeBottom = 0);
// the auto-spin pill 8 from the left, its top 2 under the top chrome.
QRect orbitAutoSpinGeometry(int topReserve, QSize hint);
