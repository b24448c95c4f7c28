#include "infer_report/telemetry_chart_scale.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "infer_report/telemetry_format.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ChartScale, ScalesCoverLinearAllZeroAndDecadeCases) {
    // A linear scale leaves a tenth of headroom above the largest magnitude, so -5 and 2 give 5.5.
    // A scientific one goes to the next power of ten strictly above it: 3e-6 gives 1e-5, but 1e-5
    // itself gives 1e-4. Its label then replaces the unit. With 2e-4 the scientific option no
    // longer applies and the scale is linear.
    const struct {
        const char* name;
        std::vector<double> values;
        std::string unit;
        ChartScale::Options options;
        double max;
        std::string label;
        std::optional<std::string> note;
        bool scientific;
    } cases[] = {
        {"empty", {}, "ms", {}, 1.0, "ms", "All values are 0", false},
        {"zeros", {0.0, -0.0}, "ms", {}, 1.0, "ms", "All values are 0", false},
        {"zeros with a note", {0.0}, "ms", {.allZeroNote = "Nothing yet"}, 1.0, "ms", "Nothing yet", false},
        {"scientific zeros",
         {0.0},
         "drift",
         {.scientific = true},
         kFloat32Epsilon,
         "drift",
         "All values are 0 (bit-identical CPU/GPU outputs)",
         true},
        {"scientific zeros without unit",
         {},
         "",
         {.scientific = true},
         kFloat32Epsilon,
         "1e-7",
         "All values are 0 (bit-identical CPU/GPU outputs)",
         true},
        {"scientific zeros with a note",
         {},
         "",
         {.scientific = true, .allZeroNote = "Same"},
         kFloat32Epsilon,
         "1e-7",
         "Same",
         true},
        {"decade", {3e-6, 1e-6}, "drift", {.scientific = true}, 1e-5, "1e-5", std::nullopt, true},
        {"decade on a power of ten", {1e-5}, "drift", {.scientific = true}, 1e-4, "1e-4", std::nullopt, true},
        {"decade of a negative value", {-2e-7}, "drift", {.scientific = true}, 1e-6, "1e-6", std::nullopt, true},
        {"scientific but large", {2e-4}, "drift", {.scientific = true}, 2e-4 * 1.1, "drift", std::nullopt, false},
        {"magnitudes", {-5.0, 2.0}, "ms", {}, 5.0 * 1.1, "ms", std::nullopt, false},
        {"not a number skipped", {-5.0, kNaN, 2.0}, "ms", {}, 5.0 * 1.1, "ms", std::nullopt, false},
        {"small linear", {3e-6}, "ms", {}, 3e-6 * 1.1, "ms", std::nullopt, false},
        {"fixed max", {0.0}, "", {.fixedMax = 1.0, .allZeroNote = "ignored"}, 1.0, "", std::nullopt, false},
        {"fixed max with values", {7.0}, "x", {.fixedMax = 1.0, .scientific = true}, 1.0, "x", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartScale scale = ChartScale::forValues(c.values, c.unit, c.options);
        EXPECT_DOUBLE_EQ(scale.max(), c.max);
        EXPECT_EQ(scale.unitLabel(), c.label);
        EXPECT_EQ(scale.allZeroNote(), c.note);
        EXPECT_EQ(scale.scientific(), c.scientific);
    }
}

TEST(ChartScale, TicksFollowTheScale) {
    const auto ticks = [](const ChartScale& scale) {
        return std::vector<std::string>{scale.formatTick(scale.max()), scale.formatTick(scale.max() / 2)};
    };
    const std::vector<double> linear{100.0};
    EXPECT_EQ(ticks(ChartScale::forValues(linear, "ms")), (std::vector<std::string>{"110.0", "55.0"}));
    const std::vector<double> none;
    EXPECT_EQ(ticks(ChartScale::forValues(none, "ms")), (std::vector<std::string>{"1.0", "0.5"}));
    // Dividing by 1.1 cancels the headroom, which puts the maximum at 1.8. Its half is written
    // with two decimals, the top with one.
    const std::vector<double> small{1.8 / 1.1};
    EXPECT_EQ(ticks(ChartScale::forValues(small, "ms")), (std::vector<std::string>{"1.8", "0.90"}));
    const std::vector<double> tiny{3e-6};
    // The exponent has no padding zero: 1.0e-5, not 1.0e-05.
    EXPECT_EQ(ticks(ChartScale::forValues(tiny, "drift", {.scientific = true})),
              (std::vector<std::string>{"1.0e-5", "5.0e-6"}));
    EXPECT_EQ(ChartScale::forValues(none, "", {.scientific = true}).formatTick(kFloat32Epsilon), "1.2e-7");
    EXPECT_EQ(ChartScale::forValues(small, "ms").formatTick(kNaN), "NaN");
}

// A series without values adds nothing and leaves no gap between its neighbours.
TEST(ChartScale, AllSeriesValuesRunSeriesBySeries) {
    const std::vector<ChartSeries> series{{"a", {1.0, 2.0}}, {"b", {}}, {"c", {3.0}}};
    EXPECT_EQ(allSeriesValues(series), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_TRUE(allSeriesValues({}).empty());
}

}  // namespace
