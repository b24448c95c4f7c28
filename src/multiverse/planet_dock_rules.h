#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "multiverse/multiverse_dock_sheet.h"

// The dock's sizes by window width: a narrow window (below 520) gets larger buttons and labels under them.
struct PlanetDockMetrics {
    static constexpr double kNarrowBelowWidth = 520;
    // Between the dock's bottom edge and the bottom safe-area inset.
    static constexpr int kBottomGap = 12;

    bool isMobile = false;
    int dockHeight = 52;
    int btnSize = 36;        // the side buttons
    int centerBtnSize = 44;  // the Play button
    int slotGap = 6;

    static PlanetDockMetrics forWidth(double windowWidth);
    // The height that bottom panels of the world leave free for the dock.
    int reserveHeight(int bottomInset) const { return dockHeight + kBottomGap + bottomInset; }
};

// The sheet the dock asks for when a sheet slot is tapped: none while the dock is disabled; a tap on the open
// sheet closes it, a tap on another opens that one.
std::optional<MultiverseDockSheet> dockSheetAfterTap(bool enabled, MultiverseDockSheet active,
                                                     MultiverseDockSheet tapped);

enum class DockSlotKind { chat, play, browse };
enum class DockSlotIcon { speechBubbles, gameController, close, appGrid };

// One round button of the dock, as the dock shows it.
struct DockSlotSpec {
    DockSlotKind kind = DockSlotKind::chat;
    QString label;
    QString tooltip;
    DockSlotIcon icon = DockSlotIcon::speechBubbles;
    int size = 36;
    bool primary = false;
    bool active = false;
    bool enabled = true;
    bool showLabel = false;
};

// The slots left to right: Chat (only while the application has a chat page), Play (only with showPlay), Browse.
std::vector<DockSlotSpec> dockSlots(const PlanetDockMetrics& metrics, bool enabled, MultiverseDockSheet active,
                                    bool showPlay, bool showChat = true);

// How a slot is painted, as opacities of its accent (or of white where said).
struct DockSlotLook {
    double fillOpacity = 0.06;
    bool fillInAccent = false;  // else white
    double ringOpacity = 0;     // of the accent; 0: no ring
    double ringWidth = 1;
    bool glow = false;     // the accent at 25 %, blur 12
    bool iconDim = false;  // else white at 95 %
    int iconSize = 19;
    bool labelInAccent = false;  // else white at 55 %
};

DockSlotLook dockSlotLook(const DockSlotSpec& slot);
