/*
 * Turns telemetry values into page blocks: grouped bar charts, a per-machine bar chart, a CPU/GPU
 * scatter plot and heatmap tables. Nothing is painted here; the builders nest texts, boxes, rows
 * and columns that the layout sizes later. Values first set a scale, which then yields bar
 * heights, dot offsets or cell colours. Bars and legend entries take their colours from the series
 * index, so both must walk the series in the same order. With empty input a short text stands in
 * for the plot.
 */
#include "infer_report/report_charts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/number_text.h"
#include "base/qt_text.h"
#include "infer_report/report_tables.h"
#include "infer_report/report_text.h"
#include "infer_report/report_theme.h"
#include "infer_report/telemetry_format.h"

namespace {

using pdf_kit::Block;
using pdf_kit::BoxStyle;
using pdf_kit::HAlign;
using pdf_kit::Line;
using pdf_kit::Position;
using pdf_kit::TextStyle;

// The plot area of a grouped bar chart and the tallest bar in it.
constexpr double kPlotHeight = 130;
// The plot's 130 points less 2 of padding above and below leave 126, so a bar at the scale's
// maximum ends 2 points short of the top.
constexpr double kBarMaxHeight = 124;
// Lower than the grouped bars, because the value and the label stand in the same column as the
// bar: of the box's 138 points, 28 remain for both texts and the gap.
constexpr double kDeviceBarMaxHeight = 110;
// Used by the tick column and by the x label row; the labels sit under their groups only while
// both agree.
constexpr double kTickColumnWidth = 42;
constexpr double kPlotInnerLeft = 3;

TextStyle sized(double points) {
    return TextStyle{}.withSize(points);
}

Block note(const std::string& text) {
    return pdf_kit::text(toQString(text), reportNoteStyle());
}

// A filled bar as wide as the room it is given.
Block bar(double height, const QColor& fill) {
    BoxStyle style;
    style.fill = fill;
    // The spacer has no width of its own. A box with a left-aligned child would shrink to it,
    // while centring makes the box take the full width offered.
    style.align = HAlign::Center;
    return pdf_kit::box(pdf_kit::spacer(0, height), style);
}

// The block kept on one page: the page flow breaks columns between their children, not boxes.
Block onOnePage(Block block) {
    return pdf_kit::box(std::move(block), BoxStyle{});
}

Block horizontallyPadded(Block child, double side) {
    return pdf_kit::padded(std::move(child), pdf_kit::Insets{side, 0, side, 0});
}

// Scales a value so that the scale's maximum gives 124 points: with a maximum of 50, a value of 10
// gives 24.8. Small positive values are raised to 1.5 so they stay visible, as 0.1 would give only
// 0.248. Zero and negative values get no bar, apart from the stub.
double barHeight(double value, const ChartScale& scale, bool allZero) {
    if (value == 0.0 && allZero && scale.scientific()) {
        return 4;  // a visible stub for the all-zero drift charts
    }
    const double height = scale.max() > 0 ? value / scale.max() * kBarMaxHeight : 0.0;
    // The negated comparison also catches NaN, which height <= 0 would let through.
    if (!(height > 0)) {
        return 0;
    }
    return value > 0 && height < 1.5 ? 1.5 : height;
}

// True for an empty list as well; a single NaN makes it false.
bool everyValueZero(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
}

// Spreads three labels over the given height: the maximum at the top, its half in the middle and
// zero at the bottom.
Block tickColumn(const ChartScale& scale, double height) {
    const TextStyle style = sized(6);
    const pdf_kit::TextOptions right{.align = HAlign::Right};
    BoxStyle box;
    box.width = kTickColumnWidth;
    box.height = height;
    return pdf_kit::box(pdf_kit::column({pdf_kit::text(toQString(scale.formatTick(scale.max())), style, right),
                                         pdf_kit::text(toQString(scale.formatTick(scale.max() / 2)), style, right),
                                         pdf_kit::text(QStringLiteral("0"), style, right)},
                                        {.mainAlign = pdf_kit::MainAlign::SpaceBetween}),
                        box);
}

// Makes one group per x label and, inside it, one bar per series, all with equal shares of the
// width. For example, 240 points for 4 labels and 2 series give 60 per group, 58 after its side
// space, 29 per bar and 28 of visible fill.
Block plotBox(const std::vector<std::string>& xLabels, const std::vector<ChartSeries>& series, const ChartScale& scale,
              bool allZero) {
    std::vector<Block> groups;
    for (std::size_t g = 0; g < xLabels.size(); ++g) {
        std::vector<Block> bars;
        for (std::size_t s = 0; s < series.size(); ++s) {
            const std::vector<double>& values = series[s].values;
            // A series shorter than the labels counts as zero for the rest, which keeps the bar
            // positions the same in each group; values beyond the labels are not drawn.
            const double value = g < values.size() ? values[g] : 0.0;
            bars.push_back(pdf_kit::expanded(horizontallyPadded(
                pdf_kit::tagged(QStringLiteral("bar"), bar(barHeight(value, scale, allZero), reportSeriesColor(s))),
                0.5)));
        }
        groups.push_back(pdf_kit::expanded(
            horizontallyPadded(pdf_kit::row(std::move(bars), {.crossAlign = pdf_kit::VAlign::Bottom}), 1)));
    }
    BoxStyle box;
    box.height = kPlotHeight;
    // The left inset is repeated in xLabelRow and has to change together with it.
    box.padding = pdf_kit::Insets{kPlotInnerLeft, 2, 0, 2};
    box.left = Line{QColor(0x9E, 0x9E, 0x9E), 0.5};
    box.bottom = Line{QColor(0xBD, 0xBD, 0xBD), 0.5};
    box.valign = pdf_kit::VAlign::Bottom;
    return pdf_kit::box(pdf_kit::row(std::move(groups), {.crossAlign = pdf_kit::VAlign::Bottom}), box);
}

Block legend(const std::vector<ChartSeries>& series, int maxLegend) {
    std::vector<Block> entries;
    // The limit is raised to zero before the cast, since a negative int would turn into a huge
    // size and show the whole list. With 12 series and a limit of 8, the first 8 are named.
    const std::size_t count = std::min(series.size(), static_cast<std::size_t>(std::max(maxLegend, 0)));
    for (std::size_t s = 0; s < count; ++s) {
        BoxStyle square;
        square.width = 7;
        square.height = 7;
        square.fill = reportSeriesColor(s);
        entries.push_back(
            pdf_kit::tagged(QStringLiteral("legend"),
                            pdf_kit::row({pdf_kit::box(square), pdf_kit::text(toQString(series[s].name), sized(6))},
                                         {.spacing = 3, .crossAlign = pdf_kit::VAlign::Center})));
    }
    return pdf_kit::wrapRow(std::move(entries), {.spacing = 6, .runSpacing = 3});
}

// The x labels under their groups: the same columns as the plot (the tick column, the plot's inner left space,
// one equal share per group with its side space), each label centred in its column, at most two lines.
Block xLabelRow(const std::vector<std::string>& xLabels) {
    std::vector<Block> labels;
    for (const std::string& label : xLabels) {
        labels.push_back(pdf_kit::expanded(horizontallyPadded(
            pdf_kit::tagged(QStringLiteral("x label"),
                            pdf_kit::text(toQString(label), sized(5), {.align = HAlign::Center, .maxLines = 2})),
            1)));
    }
    return pdf_kit::row({pdf_kit::spacer(kTickColumnWidth, 0),
                         pdf_kit::expanded(pdf_kit::padded(pdf_kit::row(std::move(labels)),
                                                           pdf_kit::Insets{kPlotInnerLeft, 0, 0, 0}))});
}

}  // namespace

// Colours repeat after ten, so index 10 looks like index 0. QColor ignores the alpha byte of a
// QRgb and makes the colour opaque, which is why the palette leaves it out.
QColor reportSeriesColor(std::size_t index) {
    static const std::array<QRgb, 10> palette{0x3B82F6, 0x22C55E, 0xF59E0B, 0xEF4444, 0x8B5CF6,
                                              0x06B6D4, 0xEC4899, 0x92400E, 0x64748B, 0x84CC16};
    return QColor(palette[index % palette.size()]);
}

QColor reportHeatColor(double value, double max) {
    double t = max > 0 ? value / max : 0.0;
    // Negative and NaN shares fail the comparison and become 0, which keeps the channels within 0
    // to 255.
    t = t > 0 ? std::min(t, 1.0) : 0.0;
    const auto channel = [](double v) { return static_cast<int>(std::lround(v)); };
    return QColor(channel(255 * t), channel(200 * (1 - t)), channel(255 * (1 - t)));
}

// Finds the largest cell, starting from zero. Negative and NaN cells therefore never set the
// maximum, but they do clear allZero: the cells 0, 3 and -1 give a maximum of 3 and allZero false.
HeatmapScale reportHeatmapScale(const std::vector<std::vector<double>>& matrix, bool scientific) {
    HeatmapScale scale{0, true};
    for (const std::vector<double>& row : matrix) {
        for (double value : row) {
            scale.max = std::max(scale.max, value);
            scale.allZero = scale.allZero && value == 0.0;
        }
    }
    // Without a positive cell the maximum would be zero and useless as a divisor or in the note,
    // so a fixed one replaces it. allZero keeps its own answer, as the cells may still be
    // negative.
    if (!(scale.max > 0)) {
        scale.max = scientific ? kFloat32Epsilon : 1.0;
    }
    return scale;
}

// The pale green is for a scientific matrix that is zero throughout; a zero cell among others gets
// the cold end of the blend.
QColor reportHeatCellColor(double value, const HeatmapScale& scale, bool scientific) {
    return scientific && scale.allZero ? QColor(0xDC, 0xFC, 0xE7) : reportHeatColor(value, scale.max);
}

// Stacks the axis note, the plot with its ticks, the legend, the x labels and the unit. An empty
// label or series list is answered before any scale is computed.
Block buildGroupedBarChart(const std::vector<std::string>& xLabels, std::optional<double> fixedMax,
                           const std::vector<ChartSeries>& series, const std::string& unit, double height,
                           const GroupedBarChartOptions& options) {
    if (xLabels.empty() || series.empty()) {
        return pdf_kit::text(QStringLiteral("No data"));
    }
    // The values of all series are pooled into one scale, which the ticks and the bars share, so
    // heights can be compared across series.
    const std::vector<double> values = allSeriesValues(series);
    const ChartScale scale = ChartScale::forValues(values, unit, {fixedMax, options.scientific, options.allZeroNote});
    const bool allZero = everyValueZero(values);

    std::vector<Block> parts;
    if (scale.scientific()) {
        parts.push_back(note("Axis scale: " + scale.unitLabel() +
                             " (float32 epsilon = " + exponentialText(kFloat32Epsilon, 2) + ")"));
    }
    // The ticks take their fixed width and the plot expands into what is left; bottom alignment
    // sets both on the same lower edge.
    parts.push_back(
        pdf_kit::row({tickColumn(scale, height), pdf_kit::expanded(plotBox(xLabels, series, scale, allZero))},
                     {.crossAlign = pdf_kit::VAlign::Bottom}));
    if (scale.allZeroNote()) {
        parts.push_back(pdf_kit::gap(4));
        parts.push_back(note(*scale.allZeroNote()));
    }
    parts.push_back(pdf_kit::gap(4));
    parts.push_back(legend(series, options.maxLegend));
    parts.push_back(pdf_kit::gap(4));
    parts.push_back(xLabelRow(xLabels));
    if (!unit.empty()) {
        parts.push_back(note("Units: " + unit));
    }
    return onOnePage(pdf_kit::column(std::move(parts)));
}

// Puts the devices on the x axis and hands the rest to buildGroupedBarChart.
Block buildPerDeviceSampleChart(const TelemetryAnalytics& analytics, const TelemetryAnalytics::RunValue& metric,
                                const std::string& title, const std::string& unit, double height,
                                const PerDeviceSampleChartOptions& options) {
    const std::vector<ChartSeries> series = analytics.deviceOnXSeries(metric);
    GroupedBarChartOptions chart;
    chart.scientific = options.scientific;
    // One legend entry is allowed per sample name, so the limit follows the data.
    chart.maxLegend = static_cast<int>(analytics.sampleNames().size());
    if (options.scientific && everyValueZero(allSeriesValues(series))) {
        chart.allZeroNote = "All bars at baseline 0 \u2014 bit-identical CPU/GPU (scale: float32 epsilon)";
    }
    // The chart comes back as a box already; the outer box ties the section title to it.
    return onOnePage(pdf_kit::column(
        {telemetrySectionTitle(toQString(title)),
         buildGroupedBarChart(analytics.deviceLabels(), options.fixedMax, series, unit, height, chart)}));
}

// Draws one bar per label, with the value above and the label below. A label without a value
// counts as zero, and negative values are held at zero height. With a scale maximum of 200, a
// value of 50 gives 27.5 points. Unlike barHeight, small values get no minimum height.
Block buildDeviceScalarChart(const std::vector<std::string>& labels, const std::vector<double>& values) {
    if (labels.empty()) {
        return pdf_kit::text(QStringLiteral("No data"));
    }
    const ChartScale scale = ChartScale::forValues(values, "");
    std::vector<Block> devices;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double value = i < values.size() ? values[i] : 0.0;
        const double height = scale.max() > 0 ? std::max(value / scale.max() * kDeviceBarMaxHeight, 0.0) : 0.0;
        devices.push_back(pdf_kit::expanded(pdf_kit::column(
            {pdf_kit::text(toQString(fmtMs1(value)), sized(6), {.align = HAlign::Center}),
             horizontallyPadded(pdf_kit::tagged(QStringLiteral("bar"), bar(height, reportSeriesColor(i))), 2),
             pdf_kit::gap(2),
             pdf_kit::text(toQString(labels[i]), sized(5), {.align = HAlign::Center, .maxLines = 2})})));
    }
    BoxStyle box;
    box.height = 138;
    box.valign = pdf_kit::VAlign::Bottom;
    return onOnePage(pdf_kit::column(
        {telemetrySectionTitle(QStringLiteral("WebGPU Init Time per Machine (ms)")),
         pdf_kit::box(pdf_kit::row(std::move(devices), {.crossAlign = pdf_kit::VAlign::Bottom}), box)}));
}

// Places one dot per point by its offset from the left and bottom of a fixed frame. The axis area
// and the dots share the origin 36, 20, so moving one means moving the other.
Block buildP90ScatterPlot(const std::vector<ScatterPoint>& points) {
    if (points.empty()) {
        return pdf_kit::text(QStringLiteral("No P90 data"));
    }
    double largestCpu = 0;
    double largestGpu = 0;
    for (const ScatterPoint& point : points) {
        largestCpu = std::max(largestCpu, point.cpuMs);
        largestGpu = std::max(largestGpu, point.gpuMs);
    }
    // The 15 percent of headroom keeps the largest dot away from the edge: with a largest time of
    // 20 the axis ends at 23, and that dot lands at 36 + 20 / 23 * 288, about 286. The floor of
    // 0.1 prevents a division by zero when the times are all zero.
    const double xMax = std::max(1.15 * largestCpu, 0.1);
    const double yMax = std::max(1.15 * largestGpu, 0.1);

    BoxStyle plotArea;
    plotArea.width = 292;
    plotArea.height = 152;
    plotArea.left = Line{QColor(0x75, 0x75, 0x75), 1};
    plotArea.bottom = Line{QColor(0x75, 0x75, 0x75), 1};
    std::vector<Block> layers{pdf_kit::positioned(pdf_kit::box(plotArea), Position{.left = 36, .bottom = 20})};
    const QColor dot(0x3B, 0x82, 0xF6);
    for (const ScatterPoint& point : points) {
        layers.push_back(pdf_kit::positioned(
            pdf_kit::tagged(QStringLiteral("point"), pdf_kit::circle(5, dot)),
            Position{.left = 36 + point.cpuMs / xMax * 288, .bottom = 20 + point.gpuMs / yMax * 148}));
    }
    layers.push_back(
        pdf_kit::positioned(pdf_kit::text(QStringLiteral("CPU ms"), sized(7)), Position{.left = 140, .bottom = 2}));
    layers.push_back(
        pdf_kit::positioned(pdf_kit::rotated(pdf_kit::text(QStringLiteral("GPU ms"), sized(7)), -std::numbers::pi / 2),
                            Position{.left = 4, .top = 90}));

    // The frame and the stack have the same size, so offsets in the stack are offsets from the
    // frame's edges.
    BoxStyle frame;
    frame.width = 340;
    frame.height = 204;
    frame.border(Line{QColor(0xBD, 0xBD, 0xBD), 0.5});
    frame.clip = true;
    return onOnePage(pdf_kit::column(
        {telemetrySectionTitle(QStringLiteral("Latency: CPU ms vs GPU ms (per device x sample)")),
         pdf_kit::tagged(QStringLiteral("plot"),
                         pdf_kit::box(pdf_kit::stack(std::move(layers), {.width = 340, .height = 204}), frame)),
         note(std::to_string(points.size()) + " runs plotted (one point per device x sample)")}));
}

// Builds the title, an optional scale note and a table of coloured cells with one heading row. The
// scale is taken over the whole matrix before any cell is made, so equal values get equal colours
// in all rows.
Block buildHeatmap(const std::vector<std::string>& columns, const std::string& unit,
                   const std::vector<std::vector<double>>& matrix, const std::vector<std::string>& rowLabels,
                   const std::string& title, bool scientific) {
    if (matrix.empty() || columns.empty()) {
        return pdf_kit::text(QStringLiteral("No data"));
    }
    const HeatmapScale scale = reportHeatmapScale(matrix, scientific);
    std::vector<Block> parts{telemetrySectionTitle(toQString(title))};
    if (scientific) {
        const std::string maxText = exponentialText(scale.max, 2);
        // Keeps the note on the page where the table starts.
        parts.push_back(pdf_kit::keepWithNext(
            note(scale.allZero ? "All cells 0 \u2014 bit-identical CPU/GPU on every device (scale max " + maxText + ")"
                               : "Color scale max: " + maxText)));
    }

    // Light cells: the corner (6 pt), the headings and values (5 pt, centred) and the row labels (5 pt).
    constexpr std::uint8_t kCorner = 0;
    constexpr std::uint8_t kCentred = 1;
    constexpr std::uint8_t kLabel = 2;
    pdf_kit::TableSpec spec;
    // The order must match kCorner, kCentred and kLabel, which the cells use as indices into this
    // list.
    spec.cellStyles = {{sized(6), HAlign::Left}, {sized(5), HAlign::Center}, {sized(5), HAlign::Left}};
    spec.rows.reserve(matrix.size() + 1);
    pdf_kit::TableRow head;
    head.fill = QColor(0xEE, 0xEE, 0xEE);
    head.cells.emplace_back(QString(), kCorner);
    for (const std::string& heading : columns) {
        head.cells.emplace_back(toQString(heading), kCentred);
    }
    spec.rows.push_back(std::move(head));
    // The matrix decides the number of rows: a missing label leaves a blank cell, and a missing
    // value is shown and coloured as zero. Each row thus has one cell more than there are columns,
    // like the heading row.
    for (std::size_t r = 0; r < matrix.size(); ++r) {
        pdf_kit::TableRow row;
        row.cells.reserve(columns.size() + 1);
        row.cells.emplace_back(r < rowLabels.size() ? toQString(rowLabels[r]) : QString(), kLabel);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double value = c < matrix[r].size() ? matrix[r][c] : 0.0;
            // The unit selects only the number format, and anything other than "drift" is written
            // as milliseconds; the colours depend on the scientific flag instead.
            const std::string text = unit == "drift" ? fmtDrift(value) : fmtMs3(value);
            row.cells.emplace_back(toQString(text), kCentred, reportHeatCellColor(value, scale, scientific));
        }
        spec.rows.push_back(std::move(row));
    }
    spec.headerRows = 1;
    // The label column is fixed and the others share the rest equally: in a width of 528 points,
    // nine columns get (528 - 78) / 9 = 50 each. The list needs one entry per cell of a row.
    spec.columns.push_back(pdf_kit::ColumnWidth::fixed(78));
    spec.columns.insert(spec.columns.end(), columns.size(), pdf_kit::ColumnWidth::flex());
    spec.border = Line{QColor(0xE0, 0xE0, 0xE0), 0.25};
    spec.cellPadding = pdf_kit::Insets::all(2);
    spec.fullWidth = true;
    parts.push_back(pdf_kit::table(std::move(spec)));
    // Returned without the one-page box of the charts, so a matrix with many rows can run over
    // several pages.
    return pdf_kit::column(std::move(parts));
}
