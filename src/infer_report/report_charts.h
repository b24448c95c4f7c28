#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QColor>

#include "infer_report/pdf_kit/pdf_block.h"
#include "infer_report/telemetry_analytics.h"
#include "infer_report/telemetry_chart_scale.h"

// The report's charts, drawn from plain blocks of the layout kit (no chart library). Sizes in points.

// The colour of series, bar or legend entry `index`, from a palette of ten.
QColor reportSeriesColor(std::size_t index);
// The heat map's colour of a value against the scale maximum: t = value / max clamped to 0..1 gives red 255·t,
// green 200·(1 − t), blue 255·(1 − t), rounded half away from zero (0 #00C8FF, max #FF0000, max/2 #806480).
QColor reportHeatColor(double value, double max);

// The colour scale of a heat map: the largest value of the matrix (from 0; when none is above 0, 2^-23 for a
// scientific map, else 1) and whether every value is 0.
struct HeatmapScale {
    double max = 1;
    bool allZero = true;
};
HeatmapScale reportHeatmapScale(const std::vector<std::vector<double>>& matrix, bool scientific);
// A cell's colour: the ramp against the scale's maximum; on a scientific map of zeros every cell is #DCFCE7.
QColor reportHeatCellColor(double value, const HeatmapScale& scale, bool scientific);

struct GroupedBarChartOptions {
    // The note under the chart when every value is 0 (ChartScale's default otherwise).
    std::optional<std::string> allZeroNote;
    // Legend entries for the first this many series; the bars of all series are drawn.
    int maxLegend = 12;
    bool scientific = false;
};

// One group of bars per x label, one bar per series in palette colours, over a three-tick value axis, with the
// legend, the x labels and the units line below. "No data" without labels or series.
pdf_kit::Block buildGroupedBarChart(const std::vector<std::string>& xLabels, std::optional<double> fixedMax,
                                    const std::vector<ChartSeries>& series, const std::string& unit, double height,
                                    const GroupedBarChartOptions& options = {});

struct PerDeviceSampleChartOptions {
    std::optional<double> fixedMax;
    bool scientific = false;
};

// A titled grouped bar chart with the devices on the x axis and one series (bar) per sample; every sample has
// a legend entry.
pdf_kit::Block buildPerDeviceSampleChart(const TelemetryAnalytics& analytics,
                                         const TelemetryAnalytics::RunValue& metric, const std::string& title,
                                         const std::string& unit, double height,
                                         const PerDeviceSampleChartOptions& options = {});

// "WebGPU Init Time per Machine (ms)": one labelled bar per device with its value above it, no axes. "No data"
// without labels.
pdf_kit::Block buildDeviceScalarChart(const std::vector<std::string>& labels, const std::vector<double>& values);

// CPU ms against GPU ms, one dot per point, in a framed, clipped plot. "No P90 data" without points.
pdf_kit::Block buildP90ScatterPlot(const std::vector<ScatterPoint>& points);

// A table of coloured cells, one row per matrix row (labelled) and one column per heading. "No data" without
// rows or headings.
pdf_kit::Block buildHeatmap(const std::vector<std::string>& columns, const std::string& unit,
                            const std::vector<std::vector<double>>& matrix, const std::vector<std::string>& rowLabels,
                            const std::string& title, bool scientific = false);
