/*
 * Checks the report's charts by the shapes and texts they place. Each test builds a chart block
 * from plain values or from a small telemetry payload, records it with recordReportBlock and finds
 * its parts by tag, such as "bar", "legend", "x label" or "point". Bars come group by group and,
 * within a group, series by series, and the index arithmetic and expected lists rely on that
 * order. Heights are in points, and in the grouped charts a value at the top of the scale is 124
 * high.
 */
#include "infer_report/report_charts.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "infer_report/telemetry_format.h"
#include "report_recording.h"
#include "telemetry_test_json.h"

namespace {

using pdf_kit::RecordedItem;
using pdf_kit::RecordedKind;

// Keeps the order of recording: for two series over groups a and b that is a's first bar, a's
// second, b's first, b's second. A bar of height 0 is still recorded, so positions in the list do
// not shift.
std::vector<double> barHeights(const pdf_kit::Recording& recording) {
    std::vector<double> heights;
    for (const RecordedItem& bar : recording.tagged(QStringLiteral("bar"))) {
        heights.push_back(bar.rect.height());
    }
    return heights;
}

// The inner lists are series, not groups: {{4}, {2}, {1}} makes three series with one value each,
// named "sample 0" to "sample 2".
std::vector<ChartSeries> series(const std::vector<std::vector<double>>& values) {
    std::vector<ChartSeries> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out.push_back({"sample " + std::to_string(i), values[i]});
    }
    return out;
}

// A payload of devices "d0", "d1", … whose runs carry the given max drifts, one run (sample) per value.
TelemetryJson driftFleet(const std::vector<std::vector<double>>& drifts) {
    TelemetryJson devices = TelemetryJson::array();
    for (std::size_t d = 0; d < drifts.size(); ++d) {
        TelemetryJson runs = TelemetryJson::array();
        for (std::size_t s = 0; s < drifts[d].size(); ++s) {
            // The sample ids restart at s0 for each device, so the runs at the same place on
            // different devices belong to the same sample.
            runs.push_back({{"sample_id", "s" + std::to_string(s)}, {"max_drift_cpu_gpu", drifts[d][s]}});
        }
        devices.push_back({{"device_name", "d" + std::to_string(d)}, {"runs", runs}});
    }
    return TelemetryJson{{"devices", devices}};
}

TEST(ReportColours, HeatRampRunsFromCyanToRed) {
    // Red, green and blue each run in a straight line from 0, 200, 255 to 255, 0, 0 and are
    // rounded. For 2.5 of 10, a quarter of the way, that gives 63.75, 150 and 191.25, so 64, 150,
    // 191 or #4096bf. A maximum of 0 gives the cyan end; there is no ratio to take.
    const struct {
        double value;
        double max;
        const char* colour;
    } cases[] = {
        {0, 10, "#00c8ff"},   {10, 10, "#ff0000"},
        {5, 10, "#806480"},   {25, 10, "#ff0000"},  // clamped above the maximum
        {-3, 10, "#00c8ff"},                        // and below 0
        {2.5, 10, "#4096bf"}, {0, 0, "#00c8ff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportHeatColor(c.value, c.max).name(), c.colour) << c.value << " of " << c.max;
    }
}

TEST(ReportColours, PaletteRepeatsEveryTenSeries) {
    EXPECT_EQ(reportSeriesColor(0).name(), "#3b82f6");
    EXPECT_EQ(reportSeriesColor(7).name(), "#92400e");
    EXPECT_EQ(reportSeriesColor(9).name(), "#84cc16");
    // The index wraps at ten: 10 takes the colour of 0, and 13 that of 3.
    EXPECT_EQ(reportSeriesColor(10).name(), "#3b82f6");
    EXPECT_EQ(reportSeriesColor(13).name(), "#ef4444");
}

TEST(ReportGroupedBarChart, DrawsOneBarPerSeriesAndGroupAndLegendsTheFirstOnes) {
    const pdf_kit::Recording three =
        recordReportBlock(buildGroupedBarChart({"Lab PC"}, std::nullopt, series({{4}, {2}, {1}}), "ms", 155));
    const std::vector<RecordedItem> bars = three.tagged(QStringLiteral("bar"));
    ASSERT_EQ(bars.size(), 3u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].fill, reportSeriesColor(i));
    }
    // The largest value stands at 124 / 1.1 under the linear scale's headroom; bars share one baseline.
    EXPECT_NEAR(bars[0].rect.height(), 124 / 1.1, 0.01);
    // With no fixed maximum the scale ends at 1.1 times the largest value, here 4.4. The bar for 2
    // is then 2 / 4.4 * 124 = 56.36 high, which equals 62 / 1.1.
    EXPECT_NEAR(bars[1].rect.height(), 62 / 1.1, 0.01);
    EXPECT_DOUBLE_EQ(bars[0].rect.bottom(), bars[2].rect.bottom());
    // Bars of a group may touch but not overlap; the 0.01 only absorbs rounding.
    EXPECT_LT(bars[0].rect.right(), bars[1].rect.left() + 0.01);
    EXPECT_EQ(three.tagged(QStringLiteral("legend")).size(), 3u);
    EXPECT_EQ(recordedTexts(three).back(), "Units: ms");

    // Thirteen series go past both limits: all of them get a bar, the legend stops after 12
    // entries, and the eleventh bar starts the ten colours again.
    std::vector<std::vector<double>> thirteen(13, std::vector<double>{1.0});
    const pdf_kit::Recording many =
        recordReportBlock(buildGroupedBarChart({"Lab PC"}, std::nullopt, series(thirteen), "ms", 155));
    EXPECT_EQ(many.tagged(QStringLiteral("bar")).size(), 13u);
    EXPECT_EQ(many.tagged(QStringLiteral("legend")).size(), 12u);
    EXPECT_EQ(many.tagged(QStringLiteral("bar"))[10].fill, reportSeriesColor(0));
}

// Each device's name stands under its own group of bars, across the whole width, whatever the number of devices.
TEST(ReportGroupedBarChart, EachXLabelStandsUnderItsGroup) {
    for (const std::vector<std::string>& labels :
         {std::vector<std::string>{"Lab PC"}, std::vector<std::string>{"Lab PC", "Studio Mac", "Pixel 8 Pro phone"},
          std::vector<std::string>(9, "A rather long device name that wraps")}) {
        SCOPED_TRACE(labels.size());
        const std::size_t seriesCount = 2;
        const pdf_kit::Recording chart = recordReportBlock(buildGroupedBarChart(
            labels, 1.0, series(std::vector<std::vector<double>>(seriesCount, std::vector<double>(labels.size(), 0.5))),
            "agree", 140));
        const std::vector<RecordedItem> bars = chart.tagged(QStringLiteral("bar"));
        const std::vector<RecordedItem> shown = chart.tagged(QStringLiteral("x label"));
        ASSERT_EQ(shown.size(), labels.size());
        // Both counts are asserted because the loop below indexes the two lists by group and would
        // read past their ends if a bar or label were absent.
        ASSERT_EQ(bars.size(), labels.size() * seriesCount);
        for (std::size_t g = 0; g < labels.size(); ++g) {
            SCOPED_TRACE(g);
            // The first and last bar of group g mark its extent. With two series, group 1 is bars
            // 2 and 3.
            const double left = bars[g * seriesCount].rect.left();
            const double right = bars[g * seriesCount + seriesCount - 1].rect.right();
            EXPECT_NEAR(shown[g].rect.center().x(), (left + right) / 2, 0.5);
            // A label may reach 2 points past its bars on either side, so a long name has to wrap
            // within its group's width instead of running under its neighbours.
            EXPECT_GE(shown[g].rect.left(), left - 2);
            EXPECT_LE(shown[g].rect.right(), right + 2);
            // Vertical positions grow downwards, so a larger top means lower on the page.
            EXPECT_GT(shown[g].rect.top(), bars[g * seriesCount].rect.bottom()) << "below the bars";
        }
    }
}

// A fixed maximum gets no headroom: with 1000 as the maximum, 1000 fills the 124 points and 500
// gets 62. The value 1 would be 0.124 high and is raised to 1.5 so that it can be seen. The result
// reads a: 124, 1.5, then b: 62, 0.
TEST(ReportGroupedBarChart, BarHeightsFollowTheScale) {
    // A series shorter than the labels draws nothing at the missing places; a tiny positive value gets 1.5 pt.
    EXPECT_EQ(
        barHeights(recordReportBlock(buildGroupedBarChart({"a", "b"}, 1000.0, series({{1000, 500}, {1}}), "ms", 155))),
        (std::vector<double>{124, 1.5, 62, 0}));
    // The raise to 1.5 is for positive values only; a true 0 stays without height.
    EXPECT_EQ(barHeights(recordReportBlock(buildGroupedBarChart({"a"}, 1.0, series({{0}, {0}}), "agree", 140))),
              (std::vector<double>{0, 0}));
    // Values without any group to stand in, or groups without any series, give the one text and no
    // chart.
    EXPECT_EQ(recordReportBlock(buildGroupedBarChart({}, std::nullopt, series({{1}}), "ms", 155)).runTexts(),
              QStringList{"No data"});
    EXPECT_EQ(recordReportBlock(buildGroupedBarChart({"a"}, std::nullopt, {}, "ms", 155)).runTexts(),
              QStringList{"No data"});
}

TEST(ReportPerDeviceSampleChart, DriftChartsScaleToTheirValues) {
    // With all drifts 0, the scale is the float32 epsilon and each bar is a stub of 4. With a
    // largest drift of 3e-6 the axis ends at 1e-5, so the bars are 3e-6 / 1e-5 * 124 = 37.2, then
    // 12.4, 0 and 24.8; a zero among other values gets no stub. At 2e-4 the axis note is gone and
    // the usual headroom of 1.1 applies.
    const struct {
        const char* name;
        // Per device, the drift of each sample.
        std::vector<std::vector<double>> drifts;
        bool scientific;
        // Only the agreement case sets a maximum. Its zeros stay at height 0 without the note on
        // identical results, as that case is not scientific.
        std::optional<double> fixedMax;
        // The notes and ticks the chart must show, and those it must not.
        QStringList shown;
        QStringList absent;
        // Group by group (device), bar by bar (sample).
        std::vector<double> heights;
    } cases[] = {
        {"all-zero drift",
         {{0, 0}, {0, 0}},
         true,
         std::nullopt,
         {"Axis scale: drift (float32 epsilon = 1.19e-7)", "1.2e-7", "6.0e-8", "0",
          "All bars at baseline 0 \u2014 bit-identical CPU/GPU (scale: float32 epsilon)", "Units: drift"},
         {},
         {4, 4, 4, 4}},
        {"micro drift",
         {{3e-6, 1e-6}, {0, 2e-6}},
         true,
         std::nullopt,
         {"Axis scale: 1e-5 (float32 epsilon = 1.19e-7)", "1.0e-5", "5.0e-6", "Units: drift"},
         {"All bars at baseline 0 \u2014 bit-identical CPU/GPU (scale: float32 epsilon)"},
         {37.2, 12.4, 0, 24.8}},
        {"large drift",
         {{2e-4, 1e-4}},
         true,
         std::nullopt,
         {"Units: drift"},
         {"Axis scale: drift (float32 epsilon = 1.19e-7)", "Axis scale: 1e-4 (float32 epsilon = 1.19e-7)"},
         {124 / 1.1, 62 / 1.1}},
        {"agreement at 0",
         {{0, 0}},
         false,
         1.0,
         {"1.0", "0.5", "0"},
         {"All values are 0", "All bars at baseline 0 \u2014 bit-identical CPU/GPU (scale: float32 epsilon)"},
         {0, 0}},
    };
    for (const auto& c : cases) {
        const TelemetryJson payload = driftFleet(c.drifts);
        // The values take the route of real data: from the payload's max_drift_cpu_gpu into the
        // analytics, from which the chart reads them through the given member.
        const TelemetryAnalytics analytics = TelemetryAnalytics::fromAggregate(payload);
        const pdf_kit::Recording recording =
            recordReportBlock(buildPerDeviceSampleChart(analytics, &TelemetryAnalytics::driftMaxAbs, "Drift", "drift",
                                                        150, {.fixedMax = c.fixedMax, .scientific = c.scientific}));
        const QStringList texts = recordedTexts(recording);
        EXPECT_EQ(texts.front(), "Drift") << c.name;
        for (const QString& text : c.shown) {
            // The list is searched for whole texts, so "0" is found only as a tick of its own and
            // not inside "5.0e-6".
            EXPECT_TRUE(texts.contains(text)) << c.name << ": " << text.toStdString();
        }
        for (const QString& text : c.absent) {
            EXPECT_FALSE(texts.contains(text)) << c.name << ": " << text.toStdString();
        }
        // Every sample has a legend entry.
        EXPECT_EQ(recording.tagged(QStringLiteral("legend")).size(), c.drifts[0].size()) << c.name;
        const std::vector<double> heights = barHeights(recording);
        // The sizes must agree before the loop, which indexes both lists.
        ASSERT_EQ(heights.size(), c.heights.size()) << c.name;
        for (std::size_t i = 0; i < heights.size(); ++i) {
            EXPECT_NEAR(heights[i], c.heights[i], 1e-9) << c.name << ", bar " << i;
        }
    }
}

TEST(ReportDeviceScalarChart, OneBarPerDeviceUnderItsValue) {
    // The largest value, 50, stands 100 high. The device at 0 gets no bar height but keeps its
    // "0.0" and its name, each value being written before its device.
    const pdf_kit::Recording recording = recordReportBlock(buildDeviceScalarChart({"Lab PC", "Laptop"}, {50, 0}));
    const std::vector<double> heights = barHeights(recording);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_NEAR(heights[0], 100, 1e-9);
    EXPECT_EQ(heights[1], 0);
    EXPECT_EQ(recordedTexts(recording),
              (QStringList{"WebGPU Init Time per Machine (ms)", "50.0", "Lab PC", "0.0", "Laptop"}));
    EXPECT_EQ(recordReportBlock(buildDeviceScalarChart({}, {})).runTexts(), QStringList{"No data"});
}

TEST(ReportScatterPlot, PlacesPointsFromTheLowerLeftOfThePlot) {
    const pdf_kit::Recording recording = recordReportBlock(buildP90ScatterPlot({{10, 4}, {0, 0}, {5, 2}}));
    const std::vector<RecordedItem> plots = recording.tagged(QStringLiteral("plot"));
    ASSERT_EQ(plots.size(), 1u);
    const QRectF frame = plots[0].rect;
    EXPECT_DOUBLE_EQ(frame.width(), 340);
    EXPECT_DOUBLE_EQ(frame.height(), 204);
    const std::vector<RecordedItem> points = recording.tagged(QStringLiteral("point"));
    ASSERT_EQ(points.size(), 3u);
    // Turns a page rectangle into the distance of its lower left corner from the plot's lower left
    // corner, counted upwards. It is this corner of a point, not its centre, that stands at the
    // value.
    const auto fromLowerLeft = [&](const QRectF& rect) {
        return QPointF(rect.left() - frame.left(), frame.bottom() - rect.bottom());
    };
    // The largest values sit at 1 / 1.15 of the axes; zero at the axes' corner.
    EXPECT_NEAR(fromLowerLeft(points[0].rect).x(), 36 + 288 / 1.15, 1e-6);
    EXPECT_NEAR(fromLowerLeft(points[0].rect).y(), 20 + 148 / 1.15, 1e-6);
    // The axes start 36 from the left and 20 from the bottom and end at 1.15 times the largest
    // values, here 11.5 and 4.6. The point (10, 4) is thus at 36 + 10 / 11.5 * 288 = 286.43 and 20
    // + 4 / 4.6 * 148 = 148.70.
    EXPECT_NEAR(fromLowerLeft(points[1].rect).x(), 36, 1e-6);
    EXPECT_NEAR(fromLowerLeft(points[1].rect).y(), 20, 1e-6);
    EXPECT_NEAR(points[0].rect.width(), 5, 1e-6);
    // Points are clipped to the frame, so none can be drawn over what surrounds the plot.
    for (const RecordedItem& point : points) {
        ASSERT_TRUE(point.clip.has_value());
        EXPECT_EQ(*point.clip, frame);
    }

    // The checks on the turned label run only if the text is found; without this flag a chart
    // lacking it would pass.
    bool turnedLabel = false;
    for (const RecordedItem& text : recording.ofKind(RecordedKind::Text)) {
        if (text.text == "GPU ms") {
            turnedLabel = true;
            EXPECT_DOUBLE_EQ(text.angle, -std::numbers::pi / 2);
            EXPECT_NEAR(text.rect.left() - frame.left(), 4, 1e-6);
            EXPECT_NEAR(text.rect.top() - frame.top(), 90, 1e-6);
            // The recorded rectangle is that of the text after the quarter turn, so the label is
            // taller than wide.
            EXPECT_GT(text.rect.height(), text.rect.width());
        }
    }
    EXPECT_TRUE(turnedLabel);
    EXPECT_EQ(recordedTexts(recording).back(), "3 runs plotted (one point per device x sample)");
    EXPECT_EQ(recordReportBlock(buildP90ScatterPlot({})).runTexts(), QStringList{"No P90 data"});
}

TEST(ReportHeatmap, ScaleAndCellColours) {
    // The maximum comes from the whole matrix. If it has no positive value, the float32 epsilon
    // takes its place for drift and 1 for linear values. The colour #dcfce7 is for a scientific
    // matrix of zeros alone: a single negative drift is not all zero, so its cell falls to the
    // cyan end of the ramp.
    const struct {
        const char* name;
        std::vector<std::vector<double>> matrix;
        bool scientific;
        double max;
        // The colours of the first row's cells.
        QStringList colours;
    } cases[] = {
        // The largest cell is red, half of it #806480; negative values do not raise the maximum.
        {"cpu times", {{10, 5, -2}, {2.5}}, false, 10, {"#ff0000", "#806480", "#00c8ff"}},
        {"drift, all zero", {{0, 0}, {0}}, true, kFloat32Epsilon, {"#dcfce7", "#dcfce7"}},
        {"all zero, linear", {{0, 0}}, false, 1, {"#00c8ff", "#00c8ff"}},
        {"only negative drift", {{-1e-7}}, true, kFloat32Epsilon, {"#00c8ff"}},
    };
    for (const auto& c : cases) {
        // The scale is found once for the matrix and passed on for each cell, so equal values get
        // equal colours in every row.
        const HeatmapScale scale = reportHeatmapScale(c.matrix, c.scientific);
        EXPECT_DOUBLE_EQ(scale.max, c.max) << c.name;
        QStringList colours;
        for (double value : c.matrix[0]) {
            colours << reportHeatCellColor(value, scale, c.scientific).name();
        }
        EXPECT_EQ(colours, c.colours) << c.name;
    }
}

TEST(ReportHeatmap, WritesOneLabelledRowPerDevice) {
    // The second row has one value for two columns, and the absent one is written as 0.000. Times
    // have three decimals.
    const QStringList cpu = recordedTexts(
        recordReportBlock(buildHeatmap({"Cat", "Dog"}, "ms", {{10, 5}, {2.5}}, {"Lab PC", "Laptop"}, "CPU heat")));
    EXPECT_EQ(cpu,
              (QStringList{"CPU heat", "", "Cat", "Dog", "Lab PC", "10.000", "5.000", "Laptop", "2.500", "0.000"}));

    // Two rows of values but one device name: the second row is still written in full. Zero drifts
    // show six decimals and, being all zero, bring the note under the title.
    const std::vector<std::vector<double>> zeros{{0, 0}, {0, 0}};
    const QStringList zero =
        recordedTexts(recordReportBlock(buildHeatmap({"Cat", "Dog"}, "drift", zeros, {"Lab PC"}, "Drift", true)));
    EXPECT_EQ(zero,
              (QStringList{"Drift", "All cells 0 \u2014 bit-identical CPU/GPU on every device (scale max 1.19e-7)", "",
                           "Cat", "Dog", "Lab PC", "0.000000", "0.000000", "", "0.000000", "0.000000"}));

    // One drift above 0 replaces that note with the scale's maximum, taken from the matrix. The
    // cell itself is written with an exponent, since six plain decimals would show 4e-6 as
    // 0.000004.
    const QStringList drift =
        recordedTexts(recordReportBlock(buildHeatmap({"Cat"}, "drift", {{4e-6}}, {"Lab PC"}, "Drift", true)));
    EXPECT_EQ(drift, (QStringList{"Drift", "Color scale max: 4.00e-6", "", "Cat", "Lab PC", "4.000000e-6"}));
    // Without the scientific flag there is no scale line.
    EXPECT_EQ(recordedTexts(recordReportBlock(buildHeatmap({"Cat"}, "drift", {{4e-6}}, {"Lab PC"}, "Drift"))),
              (QStringList{"Drift", "", "Cat", "Lab PC", "4.000000e-6"}));

    // Nothing is drawn without columns, even if there are values and a device, nor without rows;
    // the title is left out as well.
    EXPECT_EQ(recordReportBlock(buildHeatmap({}, "ms", {{1}}, {"a"}, "Heat")).runTexts(), QStringList{"No data"});
    EXPECT_EQ(recordReportBlock(buildHeatmap({"Cat"}, "ms", {}, {}, "Heat")).runTexts(), QStringList{"No data"});
}

}  // namespace
