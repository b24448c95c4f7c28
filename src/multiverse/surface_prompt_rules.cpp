/*
 * Decides what the surface prompts say, when they show and where they sit, from its arguments
 * alone. surfacePromptsShown combines the world's phase, the polls and the dismissals into one set
 * of flags. The cards and the enter button share one centring helper, and surfacePromptClearOf can
 * then move a placed card off the controls.
 */
#include "multiverse/surface_prompt_rules.h"

#include <algorithm>
#include <array>

namespace {

// The position in this list is the kind's number, so a name put in the middle would rename all the
// kinds after it.
constexpr std::array<const char*, 7> kPlanetKindNames = {"Water",   "Lava",  "Grass",  "Ice",
                                                         "Crystal", "Jelly", "Organic"};
constexpr int kPromptAboveDock = 12;
constexpr int kEnterBelowChrome = 4;
constexpr int kSpinLeft = 8;
constexpr int kSpinBelowChrome = 2;
constexpr int kClearStep = 4;

// Centred across the area, at most as wide as it.
QRect surfacePromptCentred(QSize area, int top, QSize hint) {
    // A hint 500 wide in an area of 360 is cut to 360 and starts at 0; without the limit its left
    // edge would be negative.
    const int width = std::min(hint.width(), area.width());
    return {(area.width() - width) / 2, top, width, hint.height()};
}

}  // namespace

QString planetKindName(std::int32_t kind) {
    // Checked before the cast below, which would turn a negative kind into a huge index.
    if (kind < 0 || kind >= static_cast<std::int32_t>(kPlanetKindNames.size())) {
        return QStringLiteral("Unknown");
    }
    return QString::fromLatin1(kPlanetKindNames[static_cast<std::size_t>(kind)]);
}

QString cellCoordinatesText(std::int32_t x, std::int32_t y, std::int32_t z) {
    return QStringLiteral("(%1, %2, %3)").arg(x).arg(y).arg(z);
}

QString patchIndexLine(std::int32_t patchIndex) {
    return patchIndex < 0 ? QString() : QStringLiteral("Land-mass patch #%1").arg(patchIndex);
}

QString patchEnterLabel(const QString& sceneTitle) {
    return sceneTitle.isEmpty() ? QStringLiteral("Enter") : QStringLiteral("Enter ") + sceneTitle;
}

QString patchSceneBarTitle(const QString& sceneTitle) {
    return sceneTitle.isEmpty() ? QStringLiteral("Scene") : sceneTitle;
}

OrbitAutoSpinFace orbitAutoSpinFace(bool autoSpin) {
    return autoSpin ? OrbitAutoSpinFace{QStringLiteral("Auto spin"), true}
                    : OrbitAutoSpinFace{QStringLiteral("Manual"), false};
}

SurfacePromptsShown surfacePromptsShown(const WorldState& state, const WorldEngineFacts& engine) {
    const bool ready = state.phase == WorldPhase::ready;
    const bool onSurface = ready && state.constructSurfaceActive(engine) && !state.hatching();
    const PatchClaimPoll& patch = state.patchPoll;
    const bool nearTower = state.towerPoll.near;
    SurfacePromptsShown shown;
    shown.tower = onSurface && nearTower && !state.towerPanelDismissed;
    // Claim and build are decided separately, each with its own dismissal, so both can be true if
    // the poll allows both.
    shown.claim = onSurface && !nearTower && patch.onPatch && patch.canClaim && !state.claimPanelDismissed;
    shown.build = onSurface && !nearTower && patch.onPatch && patch.canBuild && !patch.buildingInProgress &&
                  !state.buildPanelDismissed;
    // Neither a near tower nor a dismissal hides this one, so it can show together with a card.
    shown.enter = onSurface && !state.inPatchScene() && patch.canEnter;
    shown.sceneChrome = ready && state.inPatchScene();
    shown.autoSpin = ready && state.viewPreset == 0 && state.surfaceMode() == SurfaceMode::world;
    return shown;
}

QRect surfacePromptGeometry(QSize area, int dockReserve, QSize hint) {
    // With a height of 800, a reserve of 100 and a card 150 high, the top is 538 and the lower
    // edge 688.
    return surfacePromptCentred(area, area.height() - dockReserve - kPromptAboveDock - hint.height(), hint);
}

QRect surfacePromptClearOf(QRect placed, QRect room, const QRegion& controls) {
    if (!controls.intersects(placed)) {
        return placed;
    }
    // Rows from the card's own top down; in each row, places nearest its own left first.
    const int lastLeft = room.right() + 1 - placed.width();
    // QRect's right and bottom are one less than the true edges, hence the + 1 here and in
    // lastLeft. Rows above the card's own top are never tried, and a far place in one row wins
    // over a near one in the next.
    for (int top = std::max(placed.top(), room.top()); top + placed.height() <= room.bottom() + 1; top += kClearStep) {
        for (int shift = 0; shift <= room.width(); shift += kClearStep) {
            // From a left of 100 the order is 100, 96, 104, 92, 108, so the left side wins a tie.
            // A card wider than the room fits nowhere and stays where it was.
            for (const int left : {placed.left() - shift, placed.left() + shift}) {
                const QRect candidate(QPoint(left, top), placed.size());
                if (left >= room.left() && left <= lastLeft && !controls.intersects(candidate)) {
                    return candidate;
                }
            }
        }
    }
    return placed;
}

QRect patchEnterGeometry(QSize area, int topReserve, QSize hint, int noticeBottom) {
    // The lower of the two edges counts: a reserve of 56 puts the button at 60, and a notice
    // ending at 90 moves it to 94.
    return surfacePromptCentred(area, std::max(topReserve, noticeBottom) + kEnterBelowChrome, hint);
}

QRect orbitAutoSpinGeometry(int topReserve, QSize hint) {
    return {QPoint(kSpinLeft, topReserve + kSpinBelowChrome), hint};
}
