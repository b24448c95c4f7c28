#pragma once

#include <QPainterPath>

// The chat page's glyphs, on the 24 × 24 grid of glyphIcon().
namespace chat_glyphs {

QPainterPath addComment();  // a speech bubble with a plus: new chat
QPainterPath list();        // three rows with bullets
QPainterPath chatBubble();
QPainterPath trash();
QPainterPath bolt();        // a standalone model
QPainterPath memoryChip();  // a model that needs its snapshot
QPainterPath flash();       // the "spark" style
QPainterPath loop();        // the "echo" style
QPainterPath tree();        // the "roots" style
QPainterPath folder();      // a library
QPainterPath newFolder();   // a folder with a plus: a new library
QPainterPath sparkle();     // a four-pointed star: a new thread
QPainterPath tune();        // three sliders: settings
QPainterPath share();       // three linked dots: export
QPainterPath hub();         // a centre linked to three devices: the LAN mesh
QPainterPath copy();        // two overlapping sheets: copy
QPainterPath refresh();     // a circular arrow
// The LAN links.
QPainterPath cloudDone();  // a cloud with a tick: joined
QPainterPath linkOff();    // a broken chain link: disconnect
QPainterPath lanSearch();  // three linked devices under a lens: find on the LAN
QPainterPath logIn();      // an arrow into a door: join
QPainterPath person();     // a head and shoulders: a client
// The model pipeline.
QPainterPath check();        // a tick: a step done
QPainterPath checkCircle();  // a disc with a tick cut out: a mark that is on
QPainterPath circle();       // a ring: a mark that is off
QPainterPath close();        // a cross: closes a sheet

}  // namespace chat_glyphs
