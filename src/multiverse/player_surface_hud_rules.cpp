/*
 * Turns the polled party state into button descriptions, turns a description into paint values,
 * and carries out the engine side of a tap. playerSurfaceHudModel chooses each toggle's action
 * from the state it was given, so the button already holds the action that leaves that state.
 * hudButtonLook works from one such description alone, and runHudEngineAction takes just its
 * action. Nothing is remembered between calls, so a button changes only when a model is built from
 * a newer poll.
 */
#include "multiverse/player_surface_hud_rules.h"

#include <QStringList>

#include "echo/echo_party_rules.h"
#include "engine/kessal_engine.h"
#include "multiverse/world_palette.h"

namespace {

using namespace AppColors;

QString hudStatusLine(const EchoPoll& poll) {
    // Each arg fills the lowest-numbered marker still left, so the calls must stay in this order.
    // With 3 loose, 2 following and 6 slots it reads "3 wild · 2/6 following".
    return QStringLiteral("%1 wild · %2/%3 following").arg(poll.loose).arg(poll.following).arg(poll.maxSlots);
}

std::optional<QString> hudTagLine(const EchoPoll& poll) {
    QStringList tags;
    if (echoPendingAssignShown(poll)) {
        tags << QStringLiteral("assign in Codex");
    }
    if (poll.instanceAssault) {
        tags << QStringLiteral("assault");
    }
    if (tags.isEmpty()) {
        return std::nullopt;
    }
    return tags.join(QStringLiteral(" · "));
}

}  // namespace

PlayerSurfaceHudMetrics PlayerSurfaceHudMetrics::forWidth(double windowWidth) {
    PlayerSurfaceHudMetrics metrics;
    // The two flags cannot both be set, because 520 lies below 720. A width of 519 gives buttons
    // of 46 and 54 with margin 6, 520 gives 50 and 58 with margin 12, and 720 changes only the
    // margin, to 20.
    metrics.compact = windowWidth < kCompactBelowWidth;
    metrics.wide = windowWidth >= kWideFromWidth;
    metrics.buttonSize = metrics.compact ? 46 : 50;
    metrics.destroySize = metrics.compact ? 54 : 58;
    metrics.sideMargin = metrics.wide ? 20 : (metrics.compact ? 6 : 12);
    return metrics;
}

int PlayerSurfaceHudMetrics::bottomMargin(int bottomInset, bool showMoveControls) {
    return bottomInset + (showMoveControls ? 10 : 6);
}

HudButtonLook hudButtonLook(const HudButtonSpec& button) {
    HudButtonLook look;
    // A colour in the spec wins even while the button is active; cyan and white are used only
    // without one.
    look.ink = button.color.value_or(button.active ? kWorldCyan : kWhite);
    look.emphasis = button.enabled ? 1.0 : 0.35;
    // Scales the fill, border, icon and label separately. The whole-button opacity set at the end
    // comes on top, so with both applied a disabled icon shows at 0.35 × 0.55, about 0.19.
    const double e = look.emphasis;
    // Tested before glow, so a button with both flags gets the stronger fill: 0.22 when enabled,
    // 0.077 when disabled.
    if (button.active) {
        look.fill = look.ink;
        look.fillOpacity = 0.22 * e;
    } else if (button.glow) {
        look.fill = look.ink;
        look.fillOpacity = 0.14 * e;
    } else {
        look.fill = kBlack;
        look.fillOpacity = 0.42 * e;
    }
    if (button.active || button.glow) {
        look.border = look.ink;
        look.borderOpacity = 0.65 * e;
    } else {
        look.border = kWhite;
        look.borderOpacity = 0.16 * e;
    }
    // Follows glow alone: an active button without glow keeps the thin line, though its border has
    // the ink's colour.
    look.borderWidth = button.glow ? 2 : 1;
    look.castsGlow = button.glow && button.enabled;
    look.iconOpacity = e;
    look.labelOpacity = 0.92 * e;
    look.opacity = button.enabled ? 1.0 : 0.55;
    return look;
}

PlayerSurfaceHudModel playerSurfaceHudModel(const std::optional<EchoPoll>& poll, const PlayerSurfaceHudMetrics& metrics,
                                            bool showMoveControls, bool orbitOffered) {
    // Before the first poll the toggles read as the defaults but cannot be tapped.
    const EchoPoll& shown = poll ? *poll : EchoPoll::empty();
    const bool known = poll.has_value();
    const bool following = shown.following > 0;
    const bool limp = shown.loadoutLimp;
    const bool destruction = shown.destructionMode();
    const bool staying = shown.mode == "stay";
    const int size = metrics.buttonSize;

    PlayerSurfaceHudModel model;
    // Without a poll the counts are only the empty poll's values, so no line is made from them.
    if (known) {
        model.statusLine = hudStatusLine(shown);
        model.tagLine = hudTagLine(shown);
    }
    // The labels of the limp and call buttons name what a tap will do: a limp party sees "Active",
    // and one with followers sees "Recall". Limp also needs at least one follower to be tappable.
    // Codex leaves enabled at its default, so it works before the first poll.
    model.party = {
        HudButtonSpec{.action = HudAction::openCodex,
                      .label = QStringLiteral("Codex"),
                      .icon = HudButtonIcon::openBook,
                      .size = size,
                      .color = kHudCodex},
        HudButtonSpec{.action = HudAction::toggleLimp,
                      .label = limp ? QStringLiteral("Active") : QStringLiteral("Limp"),
                      .icon = limp ? HudButtonIcon::play : HudButtonIcon::lyingFigure,
                      .size = size,
                      .enabled = known && following,
                      .active = limp,
                      .color = limp ? kWorldCyan : kHudOrange},
        HudButtonSpec{.action = following ? HudAction::retractAll : HudAction::callAll,
                      .label = following ? QStringLiteral("Recall") : QStringLiteral("Call"),
                      .icon = following ? HudButtonIcon::arrowDownLeft : HudButtonIcon::arrowUpRight,
                      .size = size,
                      .enabled = known,
                      .active = following,
                      .color = kHudCall},
    };
    // Here the labels do not name the tap's result. "Destroy" never changes and shows its state by
    // colour and glow, while "Stay" or "Follow" names the current mode and the action switches to
    // the other one. A mode other than "stay" reads as "Follow".
    model.rail = {
        HudButtonSpec{.action = destruction ? HudAction::setRepair : HudAction::setDestruction,
                      .label = QStringLiteral("Destroy"),
                      .icon = HudButtonIcon::flame,
                      .size = metrics.destroySize,
                      .enabled = known,
                      .active = destruction,
                      .glow = destruction,
                      .color = destruction ? kHudDestroy : kHudDestroyIdle},
        HudButtonSpec{.action = staying ? HudAction::setFollow : HudAction::setStay,
                      .label = staying ? QStringLiteral("Stay") : QStringLiteral("Follow"),
                      .icon = staying ? HudButtonIcon::pushPin : HudButtonIcon::walkingFigure,
                      .size = size,
                      .enabled = known,
                      .active = staying,
                      .color = staying ? kHudOrange : kWorldCyan},
        HudButtonSpec{.action = HudAction::magnet,
                      .label = QStringLiteral("Magnet"),
                      .icon = HudButtonIcon::clickTarget,
                      .size = size,
                      .color = kWorldCyan},
    };
    if (showMoveControls && orbitOffered) {
        // No colour is given and the button is never active, so hudButtonLook draws it in white.
        model.orbit = HudButtonSpec{
            .action = HudAction::orbit, .label = QStringLiteral("Orbit"), .icon = HudButtonIcon::globe, .size = size};
    }
    return model;
}

bool runHudEngineAction(HudAction action, KessalEngine& engine) {
    switch (action) {
        case HudAction::toggleLimp:
            engine.echoToggleLoadoutLimp();
            return true;
        case HudAction::callAll:
            engine.echoCallAll();
            return true;
        case HudAction::retractAll:
            engine.echoRetractAll();
            return true;
        case HudAction::setRepair:
            engine.echoSetCombatMode("repair");
            return true;
        case HudAction::setDestruction:
            engine.echoSetCombatMode("destruction");
            return true;
        case HudAction::setFollow:
            engine.echoSetFollow();
            return true;
        case HudAction::setStay:
            engine.echoSetStay();
            return true;
        // The false result tells the caller that nothing has been done and the tap is still its to
        // handle.
        case HudAction::openCodex:
        case HudAction::magnet:
        case HudAction::orbit:
            return false;
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets compilers
    // warn when a new action has no case.
    return false;
}
