/*
 * Derives the construct panel's texts, enabled states and position from a ConstructHostStatus and
 * the window's size, keeping no state of its own. The status functions mostly branch on whether
 * the host runs and whether the player is at home. The layout functions share one test for a
 * narrow window, so the panel and the counters switch between full width and column at the same
 * size.
 */
#include "multiverse/construct_panel_rules.h"

#include <algorithm>
#include <cmath>

#include "multiverse/planet_dock_rules.h"

namespace construct_panel {
namespace {

constexpr double kColumnShare = 0.42;
constexpr int kColumnMin = 280;
constexpr int kColumnMax = 380;
// Between the unfolded counters and a panel under them, as between the top bar and the overlays under it.
constexpr int kUnderCountersGap = 6;

bool spansWidth(QSize size) {
    return size.width() < PlanetDockMetrics::kNarrowBelowWidth;
}

// `atHome` starts as true and says nothing while the host is off, so both flags are needed.
bool constructHostAtHome(const ConstructHostStatus& status) {
    return status.running && status.atHome;
}

}  // namespace

std::int32_t clampPlayers(std::int32_t count) {
    return std::clamp(count, kMinPlayers, kMaxPlayers);
}

bool canRemovePlayer(const ConstructHostStatus& status) {
    return status.players > kMinPlayers;
}

bool canAddPlayer(const ConstructHostStatus& status) {
    return status.players < kMaxPlayers;
}

bool showsPlayerCycle(const ConstructHostStatus& status) {
    return status.players > 1;
}

QString playerCycleLabel(const ConstructHostStatus& status) {
    // The slot counts from 0 and the label from 1: slot 0 of 2 players shows 1/2. Widening to 64
    // bits first keeps the addition from overflowing at the largest slot number.
    return QString::fromUtf8("P \u00b7 %1/%2").arg(static_cast<qint64>(status.activeSlot) + 1).arg(status.players);
}

bool showsAwayNotice(const ConstructHostStatus& status) {
    return status.running && !status.atHome;
}

QString hostSubtitle(const ConstructHostStatus& status) {
    if (status.running) {
        return QString::fromUtf8("127.0.0.1:%1 \u00b7 multiverse").arg(status.port);
    }
    return QStringLiteral("Same as kessal/scripts/run-construct-tcp.sh");
}

QString statusTitle(const ConstructHostStatus& status) {
    if (status.running) {
        // The mode label is filled in last, so a percent sequence inside it is not taken for a
        // placeholder.
        return QString::fromUtf8("Construct :%1 \u00b7 %2").arg(status.port).arg(status.modeLabel);
    }
    return QStringLiteral("Host off");
}

QString statusHelp(const ConstructHostStatus& status) {
    if (status.running) {
        return QString::fromUtf8("F=walk  V=split  P=player  \u00b7  WASD+Space");
    }
    return QStringLiteral("16 planets in queries. Split-screen: set players then host.");
}

QString clientFolder() {
    return QStringLiteral("Test client: kessal/tools/construct-client");
}

QString clientCommand(const ConstructHostStatus& status) {
    return QStringLiteral("./construct-client --port %1 --players 1").arg(status.port);
}

// Orbit is enabled whenever the host runs, even away from home; Walk also needs the home planet,
// and Split a second player besides. Selection follows viewMode alone, so mode 3 selects no tile.
std::array<ViewTile, 3> viewTiles(const ConstructHostStatus& status) {
    const bool atHome = constructHostAtHome(status);
    return {{
        {ViewTileAction::orbit, QStringLiteral("Orbit"), QString::fromUtf8("\u2014"), status.viewMode == 0,
         status.running},
        {ViewTileAction::toggleWalk, QStringLiteral("Walk"), QStringLiteral("F"), status.viewMode == 1, atHome},
        {ViewTileAction::toggleSplit, QStringLiteral("Split"), QStringLiteral("V"), status.viewMode == 2,
         atHome && status.players > 1},
    }};
}

QRect placement(QSize size, int top, int bottomReserve) {
    // When the top and bottom reserves exceed the window's height, the panel gets height 0 instead
    // of a negative one.
    const int height = std::max(0, size.height() - top - bottomReserve);
    if (spansWidth(size)) {
        return {0, top, size.width(), height};
    }
    // A width of 800 gives a column of 336 starting at x 464. At 600 the share is 252 and is
    // raised to 280; at 1000 it is 420 and is cut to 380.
    const int width = std::clamp(static_cast<int>(std::lround(size.width() * kColumnShare)), kColumnMin, kColumnMax);
    return {size.width() - width, top, width, height};
}

int countersRightReserve(QSize size) {
    // Taken from the column's own left edge so that the two cannot drift apart: for a width of 800
    // this is 800 - 464 = 336. The zero top and reserve affect only the height.
    return spansWidth(size) ? 0 : size.width() - placement(size, 0, 0).x();
}

QRect placementUnderCounters(QSize size, int top, int bottomReserve, int countersBottom) {
    if (spansWidth(size) && countersBottom > 0) {
        // Counters ending at 90 move a panel with top 48 down to 96. The maximum keeps the panel
        // from rising above `top` when the counters end higher.
        top = std::max(top, countersBottom + kUnderCountersGap);
    }
    return placement(size, top, bottomReserve);
}

}  // namespace construct_panel
