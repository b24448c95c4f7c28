#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>

#include "multiverse/browse_panel_rows.h"
#include "multiverse/planet_dock_rules.h"
#include "multiverse/planet_resource_view_rules.h"
#include "multiverse/player_surface_hud_rules.h"

// The world's glyphs, on the 24 × 24 grid of glyphIcon(): the chrome's and panels' as paths to fill in one ink,
// the sheets' as icons in one ink.
namespace world_icons {

QPainterPath dockSlot(DockSlotIcon icon);
QPainterPath browseRow(BrowseRowIcon icon);
QPainterPath resource(ResourceIcon icon);

// A grid of nine rounded dots: Browse.
QPainterPath appGrid();
// A question mark in a ring: the swarm poll.
QPainterPath questionMark();
// A ballot going into a box: ask a question.
QPainterPath ballot();
// A clock face with an arrow turning back round it: past polls.
QPainterPath history();
// Three sliders with their knobs: the planet settings.
QPainterPath tune();
// A chevron pointing up (unfolded) or down (folded).
QPainterPath chevronUp();
QPainterPath chevronDown();

// A cross, for closing.
QIcon close(const QColor& ink = Qt::white);
// A wrench, for the developer tools.
QIcon tool(const QColor& ink = Qt::white);
// A clock face with a counter-clockwise arrow, for putting values back.
QIcon restore(const QColor& ink = Qt::white);
// A counter-clockwise arrow around a play triangle, for replaying.
QIcon replay(const QColor& ink = Qt::white);
// Two arrows chasing each other round a circle.
QIcon refresh(const QColor& ink = Qt::white);
// A speedometer dial with its needle, for the frame rate.
QIcon gauge(const QColor& ink = Qt::white);

// The planet-surface HUD's buttons.
QPainterPath hudButton(HudButtonIcon icon);
// A navigation arrow head pointing straight up, for the guide badge.
QPainterPath navigationArrow();

}  // namespace world_icons
