/*
 * Checks the arithmetic between the planet view settings and their sliders, in both directions. A
 * slider step becomes a position, the position is stored in one field, and the field gives back
 * the thumb step and the text beside it. The field may lie outside its slider, so the thumb is
 * limited to the ends while the text still shows the real value.
 */
#include "multiverse/planet_settings_rules.h"

#include <gtest/gtest.h>

namespace {

using Slider = PlanetViewSlider;

TEST(PlanetSettingsRules, TheThumbSitsAtTheFieldLimitedToTheSliderWhileTheTextShowsTheFieldItself) {
    struct Case {
        const char* name;
        PlanetViewSettings settings;
        Slider slider;
        int step;
        const char* text;
    };
    // The stream cap runs from 8 to 1000 in 99 steps, so 48 gives 40 * 99 / 992 = 3.99 and the
    // thumb sits at step 4. Distances are shown in rounded thousands: 12500 reads "13k" and 400
    // reads "0k". Detail distance is shown in full, so 3999.5 reads "4000" though its thumb stops
    // at step 52.
    const Case cases[] = {
        {"default cap", {}, Slider::streamMax, 4, "48"},
        {"a cap beyond the slider", {.streamMax = 1500}, Slider::streamMax, 99, "1500"},
        {"a cap below the slider", {.streamMax = 5}, Slider::streamMax, 0, "5"},
        {"default draw distance", {}, Slider::drawDistance, 10, "12k"},
        {"a half thousand rounds up", {.drawDistance = 12500}, Slider::drawDistance, 10, "13k"},
        {"default zoom limit", {}, Slider::maxOrbitDistance, 11, "12k"},
        {"a zoom limit below the slider", {.maxOrbitDistance = 400}, Slider::maxOrbitDistance, 0, "0k"},
        {"default detail", {}, Slider::detailDistance, 11, "950"},
        {"detail beyond the slider", {.detailDistance = 3999.5}, Slider::detailDistance, 52, "4000"},
        {"detail below the slider", {.detailDistance = 200}, Slider::detailDistance, 0, "200"},
        {"orb full", {}, Slider::playerOrbDetail, 3, "Full"},
        {"orb simple", {.playerOrbDetail = 0}, Slider::playerOrbDetail, 0, "Simple"},
        {"orb transparent", {.playerOrbDetail = 1}, Slider::playerOrbDetail, 1, "Transparent"},
        {"orb glowy", {.playerOrbDetail = 2}, Slider::playerOrbDetail, 2, "Glowy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planet_settings::thumbStep(c.settings, c.slider), c.step);
        EXPECT_EQ(planet_settings::valueText(c.settings, c.slider), c.text);
    }
}

TEST(PlanetSettingsRules, EachSliderMovesInEqualStepsAndCountsAreRounded) {
    struct Case {
        Slider slider;
        int step;
        double position;
        double field;
    };
    // Positions are evenly spaced, but the stream cap is a whole number: step 1 lies at 18.02 and
    // is stored as 18. The distances keep their fraction, as step 1 of the draw distance shows.
    const Case cases[] = {
        {Slider::streamMax, 0, 8, 8},
        {Slider::streamMax, 1, 8 + 992.0 / 99, 18},
        {Slider::streamMax, 2, 8 + 2 * 992.0 / 99, 28},
        {Slider::streamMax, 98, 8 + 98 * 992.0 / 99, 990},
        {Slider::streamMax, 99, 1000, 1000},
        {Slider::drawDistance, 1, 3026.3157894736842, 3026.3157894736842},
        {Slider::drawDistance, 76, 80000, 80000},
        {Slider::maxOrbitDistance, 1, 800 + 79200.0 / 79, 800 + 79200.0 / 79},
        {Slider::detailDistance, 1, 450, 450},
        {Slider::detailDistance, 52, 3000, 3000},
        {Slider::playerOrbDetail, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.slider) << " step " << c.step);
        EXPECT_DOUBLE_EQ(planet_settings::stepPosition(c.slider, c.step), c.position);
        PlanetViewSettings settings;
        planet_settings::setFromPosition(settings, c.slider, c.position);
        EXPECT_DOUBLE_EQ(planet_settings::fieldValue(settings, c.slider), c.field);
        // Rounding the field must not move the thumb: 18 gives 10 * 99 / 992 = 0.998, which is
        // step 1 again.
        EXPECT_EQ(planet_settings::thumbStep(settings, c.slider), c.step) << "the thumb comes back to its step";
    }
    PlanetViewSettings settings;
    planet_settings::setFromPosition(settings, Slider::streamMax, 17.5);
    EXPECT_EQ(settings.streamMax, 18) << "a half rounds away from zero";
    // Halfway between two levels goes to the upper one, by the same rounding as the cap above.
    planet_settings::setFromPosition(settings, Slider::playerOrbDetail, 1.5);
    EXPECT_EQ(settings.playerOrbDetail, 2);
    EXPECT_EQ(settings.drawDistance, PlanetViewSettings{}.drawDistance) << "only the slider's field changes";
}

TEST(PlanetSettingsRules, AnOrbLevelOutsideTheRangeIsNamedAfterItsLimit) {
    // Levels run from 0 to 3, so 7 is named like 3 and -1 like 0.
    EXPECT_EQ(planet_settings::orbDetailName(7), "Full");
    EXPECT_EQ(planet_settings::orbDetailName(-1), "Simple");
}

}  // namespace
