/*
 * Decides what the planet dock shows and how it reacts to a tap, as functions without state that
 * draw nothing themselves. The window width gives the sizes, dockSlots turns these and the open
 * sheet into the buttons, and dockSlotLook then gives the paint values of one button. A tap on a
 * sheet slot goes through dockSheetAfterTap, whose answer comes back as the active sheet on the
 * next call of dockSlots.
 */
#include "multiverse/planet_dock_rules.h"

PlanetDockMetrics PlanetDockMetrics::forWidth(double windowWidth) {
    // The limit itself counts as wide: 519.5 gives the narrow sizes, 520 the defaults of the
    // struct.
    if (windowWidth < kNarrowBelowWidth) {
        return {.isMobile = true, .dockHeight = 62, .btnSize = 48, .centerBtnSize = 56, .slotGap = 8};
    }
    return {};
}

// An empty result means the tap is ignored, while MultiverseDockSheet::none is a real answer that
// closes the open sheet, so callers must tell the two apart.
std::optional<MultiverseDockSheet> dockSheetAfterTap(bool enabled, MultiverseDockSheet active,
                                                     MultiverseDockSheet tapped) {
    if (!enabled) {
        return std::nullopt;
    }
    return tapped == active ? MultiverseDockSheet::none : tapped;
}

std::vector<DockSlotSpec> dockSlots(const PlanetDockMetrics& metrics, bool enabled, MultiverseDockSheet active,
                                    bool showPlay, bool showChat) {
    std::vector<DockSlotSpec> buttons;
    if (showChat) {
        buttons.push_back({.kind = DockSlotKind::chat,
                           .label = QStringLiteral("Chat"),
                           .tooltip = QStringLiteral("Full AI chat"),
                           .icon = DockSlotIcon::speechBubbles,
                           .size = metrics.btnSize});
    }
    if (showPlay) {
        buttons.push_back({.kind = DockSlotKind::play,
                           .label = QStringLiteral("Play"),
                           .tooltip = QStringLiteral("Walk the planet"),
                           .icon = DockSlotIcon::gameController,
                           .size = metrics.centerBtnSize,
                           .primary = true});
    }
    // Only the browse sheet changes this slot; with another sheet open it keeps the grid icon and
    // stays inactive.
    const bool browsing = active == MultiverseDockSheet::browse;
    buttons.push_back({.kind = DockSlotKind::browse,
                       .label = QStringLiteral("Browse"),
                       .tooltip = browsing ? QStringLiteral("Close browse") : QStringLiteral("Scenes & tools"),
                       .icon = browsing ? DockSlotIcon::close : DockSlotIcon::appGrid,
                       .size = metrics.btnSize,
                       .active = browsing});
    // These two values are the same for the whole dock, so they are set once here, whichever slots
    // were added above.
    for (DockSlotSpec& slot : buttons) {
        slot.enabled = enabled;
        slot.showLabel = metrics.isMobile;
    }
    return buttons;
}

DockSlotLook dockSlotLook(const DockSlotSpec& slot) {
    DockSlotLook look;
    // Active is tested first and ignores the enabled flag, so an open sheet's button keeps its
    // strong fill in a disabled dock; only its icon dims.
    if (slot.active) {
        look.fillOpacity = 0.32;
        look.fillInAccent = true;
        look.ringOpacity = 0.55;
    } else if (slot.primary) {
        look.fillOpacity = slot.enabled ? 0.18 : 0.08;
        look.fillInAccent = true;
        look.ringOpacity = 0.35;
    } else {
        look.fillOpacity = slot.enabled ? 0.06 : 0.03;
    }
    look.ringWidth = slot.primary ? 1.5 : 1;
    look.glow = slot.primary && slot.enabled;
    look.iconDim = !slot.enabled;
    // Narrow docks have buttons of 48 and 56, which both get 26. In a wide dock the Play button
    // (44) gets 22 and the side buttons (36) get 19.
    look.iconSize = slot.size >= 48 ? 26 : (slot.primary ? 22 : 19);
    look.labelInAccent = slot.active;
    return look;
}
