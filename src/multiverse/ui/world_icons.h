#pragma once

#include <QPainterPath>

#include "multiverse/browse_panel_rows.h"
#include "multiverse/planet_dock_rules.h"
#include "multiverse/planet_resource_view_rules.h"
#include "multiverse/player_surface_hud_rules.h"

// The world's glyphs, on the 24 × 24 grid of glyphIcon(); the sheets' close cross is app_glyphs::close().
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

// A wrench, for the developer tools.
QPainterPath tool();
// A clock face with a counter-clockwise arrow, for putting values back.
QPainterPath restore();
// A counter-clockwise arrow around a play triangle, for replaying.
QPainterPath replay();
// Two arrows chasing each other round a circle.
QPainterPath refresh();
// A speedometer dial with its needle, for the frame rate.
QPainterPath gauge();

// The construct host panel: the hub of its Browse row, minus and plus, and two arrows swapping places.
QPainterPath constructHub();
QPainterPath minus();
QPainterPath plus();
QPainterPath swap();

// ---- The surface prompts and the patch scene bar ----

// A flag on its pole: claiming a planet.
QPainterPath flag();
// A hammer: a patch site.
QPainterPath hammer();
// A house with its door: building.
QPainterPath house();
// A centre joined to six nodes: a transit tower.
QPainterPath transitHub();
// A rocket flying up and to the right: travelling.
QPainterPath rocket();
// A door in its frame: entering a patch scene.
QPainterPath door();
QPainterPath pause();
// A counter-clockwise arrow round the centre: restarting.
QPainterPath restart();
// Two arrows turning round the centre: the planet spins by itself.
QPainterPath autoSpin();
// Two bars in a ring: the auto spin paused.
QPainterPath pausedRing();
// A magnifier: searching.
QPainterPath search();
// Arrows pointing straight up and down: the move stick's vertical buttons.
QPainterPath arrowUp();
QPainterPath arrowDown();

// The planet-surface HUD's buttons.
QPainterPath hudButton(HudButtonIcon icon);
// A navigation arrow head pointing straight up, for the guide badge.
QPainterPath navigationArrow();

}  // namespace world_icons
