#pragma once

#include <QPainterPath>

#include "multiverse/browse_panel_rows.h"
#include "multiverse/planet_dock_rules.h"
#include "multiverse/planet_resource_view_rules.h"

// The world's glyphs, on the 24 × 24 grid of glyphIcon(); each is filled in one ink.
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

}  // namespace world_icons
