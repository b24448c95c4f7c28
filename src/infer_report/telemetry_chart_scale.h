#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// One coloured bar set of a grouped bar chart: a legend name and one value per x position (a position beyond the
// end of values counts as 0).
struct ChartSeries {
    std::string name;
    std::vector<double> values;

    bool operator==(const ChartSeries&) const = default;
};

// One point of the latency scatter plot.
struct ScatterPoint {
    double cpuMs = 0.0;
    double gpuMs = 0.0;

    bool operator==(const ScatterPoint&) const = default;
};

// Every value of every series: the first series' values in order, then the second's, and so on.
std::vector<double> allSeriesValues(const std::vector<ChartSeries>& series);

// The value axis of one bar chart: bars are scaled by value / max().
class ChartScale {
public:
    struct Options {
        std::optional<double> fixedMax;
        bool scientific = false;
        std::optional<std::string> allZeroNote;
    };

    // Linear with 10 % headroom over the largest magnitude (NaN skipped); fixedMax as given; for all zeros 1 (or
    // the float32 epsilon when scientific) with a note; a decade scale (max the next power of ten above the
    // largest magnitude, label "1e" + exponent) when scientific and every magnitude is below 1e-4.
    static ChartScale forValues(std::span<const double> values, std::string unit, const Options& options);
    static ChartScale forValues(std::span<const double> values, std::string unit);

    double max() const { return m_max; }
    const std::string& unitLabel() const { return m_unitLabel; }
    const std::optional<std::string>& allZeroNote() const { return m_allZeroNote; }
    bool scientific() const { return m_scientific; }

    // Exponential with 1 digit on a scientific scale; else fixed with 1 digit when max is in (0, 1.5] or the value
    // is at least 1 (or NaN), otherwise with 2.
    std::string formatTick(double value) const;

private:
    ChartScale(double max, std::string unitLabel, std::optional<std::string> allZeroNote, bool scientific);

    double m_max;
    std::string m_unitLabel;
    std::optional<std::string> m_allZeroNote;
    bool m_scientific;
};
