#pragma once

#include <array>

#include <QString>

#include "multiverse/planet_view_settings.h"

// The sliders of the planet settings sheet: each edits one field of the view settings over a range narrower than
// (or equal to) the engine's, in equal steps.
enum class PlanetViewSlider : int {
    streamMax = 0,
    drawDistance = 1,
    maxOrbitDistance = 2,
    detailDistance = 3,
    playerOrbDetail = 4,
};

inline constexpr std::array<PlanetViewSlider, 5> kPlanetViewSliders = {
    PlanetViewSlider::streamMax, PlanetViewSlider::drawDistance, PlanetViewSlider::maxOrbitDistance,
    PlanetViewSlider::detailDistance, PlanetViewSlider::playerOrbDetail};

struct PlanetViewSliderRange {
    double min = 0;
    double max = 0;
    int divisions = 1;
};

namespace planet_settings {

PlanetViewSliderRange range(PlanetViewSlider slider);
// The field the slider edits, as the record holds it.
double fieldValue(const PlanetViewSettings& settings, PlanetViewSlider slider);
// The step (0..divisions) the thumb sits at: the field limited to the slider's range, at the nearest step.
int thumbStep(const PlanetViewSettings& settings, PlanetViewSlider slider);
// The slider's position at a step.
double stepPosition(PlanetViewSlider slider, int step);
// Stores a slider position in the field: the stream cap and the orb level rounded half away from zero, the
// distances as they are.
void setFromPosition(PlanetViewSettings& settings, PlanetViewSlider slider, double position);
// The text at the right of the slider's title, from the field itself: the cap as an integer, the draw and zoom
// distances in thousands with "k" ("12k"), the detail distance rounded, the orb level's name.
QString valueText(const PlanetViewSettings& settings, PlanetViewSlider slider);
// 0 "Simple", 1 "Transparent", 2 "Glowy", 3 "Full"; a level outside 0..3 is limited first.
QString orbDetailName(int level);

}  // namespace planet_settings
