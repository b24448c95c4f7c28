#pragma once

// Where the world's top chrome ends, for the overlays placed under it, and which of its resource parts show.

// The top safe-area inset plus the bar's 52.
int topChromeReserveHeight(int topInset);
// Under the bar, and under the orbit auto-spin row while it shows.
int topChromeOverlayTop(int topInset, bool withSpinRow);

struct TopChromeResourceParts {
    bool toggle = false;  // the resource button in the bar
    bool chips = false;   // the resource HUD under the bar

    bool operator==(const TopChromeResourceParts&) const = default;
};
// The chips show only while resources show and the user unfolded them; unfolding is kept while they are hidden.
TopChromeResourceParts topChromeResourceParts(bool showResources, bool resourcesOpen);
