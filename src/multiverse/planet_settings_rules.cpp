/*
 * Links the sliders of the planet settings sheet to the fields of the view settings. For display,
 * thumbStep turns a field into a step and valueText into its text; for a change, stepPosition
 * turns the step into a value and setFromPosition stores it. Both directions take their limits
 * from range(), so thumb and stored value stay in agreement. Reading never alters the settings: a
 * field outside its slider's range stays as it is until a position is stored.
 */
#include "multiverse/planet_settings_rules.h"

#include <algorithm>
#include <cmath>

namespace planet_settings {
namespace {

// Limits the value before the cast, because converting a double outside the 32-bit range is
// undefined. Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t roundedHalfAway(double value) {
    return static_cast<std::int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

}  // namespace

// Minimum, maximum and number of equal steps. The detail distance moves by (3000 - 400) / 52 = 50,
// the orb level by 1; the stream cap moves by 992 / 99, about 10.02, so its positions are not
// whole numbers.
PlanetViewSliderRange range(PlanetViewSlider slider) {
    switch (slider) {
        case PlanetViewSlider::streamMax:
            return {8, 1000, 99};
        case PlanetViewSlider::drawDistance:
            return {2000, 80000, 76};
        case PlanetViewSlider::maxOrbitDistance:
            return {800, 80000, 79};
        case PlanetViewSlider::detailDistance:
            return {400, 3000, 52};
        case PlanetViewSlider::playerOrbDetail:
            return {0, 3, 3};
    }
    return {};
}

double fieldValue(const PlanetViewSettings& settings, PlanetViewSlider slider) {
    switch (slider) {
        case PlanetViewSlider::streamMax:
            return settings.streamMax;
        case PlanetViewSlider::drawDistance:
            return settings.drawDistance;
        case PlanetViewSlider::maxOrbitDistance:
            return settings.maxOrbitDistance;
        case PlanetViewSlider::detailDistance:
            return settings.detailDistance;
        case PlanetViewSlider::playerOrbDetail:
            return settings.playerOrbDetail;
    }
    return 0;
}

int thumbStep(const PlanetViewSettings& settings, PlanetViewSlider slider) {
    const PlanetViewSliderRange r = range(slider);
    // The limit keeps the step within 0..divisions. A detail distance of 1000 gives 600 / 2600 *
    // 52 = step 12; one of 5000 counts as 3000 and gives step 52.
    const double value = std::clamp(fieldValue(settings, slider), r.min, r.max);
    return static_cast<int>(std::lround((value - r.min) / (r.max - r.min) * r.divisions));
}

double stepPosition(PlanetViewSlider slider, int step) {
    const PlanetViewSliderRange r = range(slider);
    const int clamped = std::clamp(step, 0, r.divisions);
    // The last step returns the maximum itself, so no floating-point error can creep in at the
    // end. The product is a double before the division, so fractions survive: step 1 of the stream
    // cap is about 18.02.
    return clamped == r.divisions ? r.max : r.min + (r.max - r.min) * clamped / r.divisions;
}

void setFromPosition(PlanetViewSettings& settings, PlanetViewSlider slider, double position) {
    switch (slider) {
        case PlanetViewSlider::streamMax:
            // Rounding the cap still leads back to the same step: 18.02 is stored as 18, which
            // thumbStep puts at 0.998, rounded to 1.
            settings.streamMax = roundedHalfAway(position);
            return;
        case PlanetViewSlider::drawDistance:
            settings.drawDistance = position;
            return;
        case PlanetViewSlider::maxOrbitDistance:
            settings.maxOrbitDistance = position;
            return;
        case PlanetViewSlider::detailDistance:
            settings.detailDistance = position;
            return;
        case PlanetViewSlider::playerOrbDetail:
            settings.playerOrbDetail = roundedHalfAway(position);
            return;
    }
}

QString valueText(const PlanetViewSettings& settings, PlanetViewSlider slider) {
    switch (slider) {
        case PlanetViewSlider::streamMax:
            return QString::number(settings.streamMax);
        case PlanetViewSlider::drawDistance:
            // Rounded to whole thousands, so different values can share a text: 12400 shows "12k"
            // and 12500 already "13k".
            return QString::number(std::round(settings.drawDistance / 1000), 'f', 0) + "k";
        case PlanetViewSlider::maxOrbitDistance:
            return QString::number(std::round(settings.maxOrbitDistance / 1000), 'f', 0) + "k";
        case PlanetViewSlider::detailDistance:
            return QString::number(std::round(settings.detailDistance), 'f', 0);
        case PlanetViewSlider::playerOrbDetail:
            return orbDetailName(settings.playerOrbDetail);
    }
    return {};
}

QString orbDetailName(int level) {
    // After the limit only 3 is left for the default branch, so a level of 7 reads "Full" and -1
    // reads "Simple".
    switch (std::clamp(level, 0, 3)) {
        case 0:
            return "Simple";
        case 1:
            return "Transparent";
        case 2:
            return "Glowy";
        default:
            return "Full";
    }
}

}  // namespace planet_settings
