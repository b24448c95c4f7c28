#pragma once

#include "zarurireruda/canvas.h"
#include "zarurireruda/engine_state.h"

namespace zarurireruda {

// The pictures of the physics scenes, the character creator, the power lab, the layer-event feed and the
// world's hatch intro. Each draws a band background and a few shapes, touching only their bounding boxes.

// Background hue by scene index; one square per body, each in its own cell of a grid.
void drawPhysicsScene(Canvas&, const EngineState&);
// The creator's bg colour, the pedestal, the body disc in its colour sized by scale %, and the eye dots of its
// eye style (2, 1 or 3) in the eye colour.
void drawCreator(Canvas&, const EngineState&);
// A dim ring pulsing in the arena's middle, and one ring per recent fire, off the middle along its bearing
// (0 up, clockwise), growing to its radius.
void drawPowerLab(Canvas&, const EngineState&);
// A dot per distinct layer cell, placed by the feed camera.
void drawFeed(Canvas&, const EngineState&);
// The egg, with a crack ring that grows with the intro's progress.
void drawHatch(Canvas&, const EngineState&);

// Colours tests look for.
inline constexpr Rgba kPowerRingColour{255, 150, 40, 255};
inline constexpr Rgba kFeedDotColour{90, 230, 170, 255};
inline constexpr Rgba kHatchCrackColour{250, 200, 60, 255};

}  // namespace zarurireruda
