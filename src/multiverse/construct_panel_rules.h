#pragma once

#include <array>
#include <cstdint>

#include <QRect>
#include <QSize>
#include <QString>

#include "multiverse/construct_host_status.h"

// What the construct host panel shows and allows, over the host's status.
namespace construct_panel {

inline constexpr std::int32_t kMinPlayers = 1;
inline constexpr std::int32_t kMaxPlayers = 16;
inline constexpr int kPollIntervalMs = 350;

inline constexpr const char* kStartFailed = "Failed to start construct host";
inline constexpr const char* kAwayNotice = "Fly back to your home planet for surface walk / split.";

std::int32_t clampPlayers(std::int32_t count);
bool canRemovePlayer(const ConstructHostStatus& status);
bool canAddPlayer(const ConstructHostStatus& status);
// The button that passes control to the next player shows only for more than one player and works only while
// hosting.
bool showsPlayerCycle(const ConstructHostStatus& status);
QString playerCycleLabel(const ConstructHostStatus& status);
bool showsAwayNotice(const ConstructHostStatus& status);

QString hostSubtitle(const ConstructHostStatus& status);
QString statusTitle(const ConstructHostStatus& status);
QString statusHelp(const ConstructHostStatus& status);

// The developer footer: the test client's folder and the command that runs it for one player. Shown as text only.
QString clientFolder();
QString clientCommand(const ConstructHostStatus& status);

enum class ViewTileAction { orbit, toggleWalk, toggleSplit };

struct ViewTile {
    ViewTileAction action = ViewTileAction::orbit;
    QString label;
    QString hint;
    bool selected = false;
    bool enabled = false;

    bool operator==(const ViewTile&) const = default;
};

// The view tiles left to right: Orbit, Walk, Split.
std::array<ViewTile, 3> viewTiles(const ConstructHostStatus& status);

// Where the panel sits in the world's area of `size`, between `top` (under the top chrome) and the dock's
// `bottomReserve`: a narrow window (below 520) gives it the whole width, a wider one a column at the right edge,
// 42 % of the width within 280..380.
QRect placement(QSize size, int top, int bottomReserve);

// The panel and the top bar's unfolded resource counters share the top of the world. Beside the column the
// counters keep to the room left of it: this is the width they leave free at the right edge (none while the panel
// spans the window).
int countersRightReserve(QSize size);
// A panel as wide as the window starts under the unfolded counters, which end at `countersBottom` (0 while
// folded), and scrolls in the room left; the column keeps its place.
QRect placementUnderCounters(QSize size, int top, int bottomReserve, int countersBottom);

}  // namespace construct_panel
