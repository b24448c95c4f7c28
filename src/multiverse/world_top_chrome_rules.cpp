/*
 * Adds up where overlays below the top bar begin: an inset of 24 reserves 76, and overlays start
 * at 114 with the spin row or 82 without.
 */
#include "multiverse/world_top_chrome_rules.h"

int topChromeReserveHeight(int topInset) {
    return topInset + 52;
}

int topChromeOverlayTop(int topInset, bool withSpinRow) {
    return topChromeReserveHeight(topInset) + (withSpinRow ? 38 : 6);
}

TopChromeResourceParts topChromeResourceParts(bool showResources, bool resourcesOpen) {
    return {.toggle = showResources, .chips = showResources && resourcesOpen};
}
