#pragma once

#include <QPainterPath>

// The chat page's glyphs, on the 24 × 24 grid of glyphIcon().
namespace chat_glyphs {

QPainterPath addComment();  // a speech bubble with a plus: new chat
QPainterPath upload();      // an arrow up out of a tray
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
QPainterPath hub();         // a centre linked to four nodes: the LAN mesh
QPainterPath refresh();     // a circular arrow

}  // namespace chat_glyphs
