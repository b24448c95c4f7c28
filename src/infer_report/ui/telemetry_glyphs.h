#pragma once

#include <QPainterPath>

// The telemetry page's icons on the 24 × 24 glyph grid (see widgets/glyph_icon.h).
namespace telemetry_glyphs {

QPainterPath dataArray();     // square brackets around rows: the samples zone
QPainterPath server();        // two stacked racks: host a session
QPainterPath wifiSearch();    // radio arcs with a lens: scan the LAN
QPainterPath computer();      // a screen on a stand: a host found by a scan
QPainterPath phone();         // a handset: a joined worker
QPainterPath pdf();           // a page with a folded corner: export
QPainterPath folder();        // a folder: save as
QPainterPath trash();         // a bin: delete a project
QPainterPath errorOutline();  // a ring with an exclamation mark: no match
QPainterPath warning();       // a triangle with an exclamation mark: outputs disagree
QPainterPath project();       // three tiles: the Project tab
QPainterPath session();       // linked devices: the Session tab
QPainterPath reports();       // bars: the Reports tab

}  // namespace telemetry_glyphs
