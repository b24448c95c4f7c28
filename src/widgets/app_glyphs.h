#pragma once

#include <QPainterPath>
#include <QPointF>

// The application's glyphs that pages of several areas show, on the 24 × 24 grid of glyphIcon().
namespace app_glyphs {

QPainterPath play();                             // a triangle pointing right: play, start
QPainterPath check();                            // a tick: chosen, done, agrees
QPainterPath boldCheck();                        // a heavier tick: a pipeline step done, a model with its .entity file
QPainterPath upload();                           // an arrow up out of a tray: add or send files
QPainterPath lightning();                        // a lightning bolt: the GPU backend, an echo power
QPainterPath close(double stroke = 2.2);         // a cross: closes a sheet or a panel
QPainterPath plus(double reach, double stroke);  // a plus whose arms reach that far from the centre
QPainterPath chevronUp();                        // a chevron pointing up: a section that closes, a panel unfolded
QPainterPath chevronDown();                      // a chevron pointing down: a section that opens, a panel folded
QPainterPath ballot();                           // a ticked ballot going into a box: the poll, ask a question
QPainterPath history();                          // a clock face with an arrow turning back round it: past votes
QPainterPath search(double ringStroke);          // a magnifier: a ring and a heavier handle
QPainterPath gauge(QPointF needleTip, double stroke);  // a speedometer dial with its needle and hub
// The AI pages.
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
// The model pipeline and the telemetry checks.
QPainterPath checkCircle();  // a disc with a tick cut out: a mark that is on, a match
QPainterPath circle();       // a ring: a mark that is off

}  // namespace app_glyphs
