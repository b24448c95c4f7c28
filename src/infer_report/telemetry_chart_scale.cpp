/*
 * Builds the value axis of a bar chart from its data. forValues finds the largest magnitude and
 * picks a fixed, all-zero, linear or decade scale from it, and the private constructor stores that
 * choice. formatTick later reads the stored maximum and scientific flag, so tick texts follow the
 * scale that was chosen.
 */
#include "infer_report/telemetry_chart_scale.h"

#include <cmath>

#include "app/number_text.h"
#include "infer_report/telemetry_format.h"

std::vector<double> allSeriesValues(const std::vector<ChartSeries>& series) {
    std::vector<double> values;
    for (const ChartSeries& one : series) {
        values.insert(values.end(), one.values.begin(), one.values.end());
    }
    return values;
}

ChartScale::ChartScale(double max, std::string unitLabel, std::optional<std::string> allZeroNote, bool scientific)
    : m_max(max), m_unitLabel(std::move(unitLabel)), m_allZeroNote(std::move(allZeroNote)), m_scientific(scientific) {}

ChartScale ChartScale::forValues(std::span<const double> values, std::string unit) {
    return forValues(values, std::move(unit), Options{});
}

ChartScale ChartScale::forValues(std::span<const double> values, std::string unit, const Options& options) {
    if (options.fixedMax) {
        return ChartScale(*options.fixedMax, std::move(unit), std::nullopt, false);
    }
    double largest = 0.0;
    for (const double value : values) {
        if (!std::isnan(value)) {
            largest = std::fmax(largest, std::fabs(value));
        }
    }
    // An empty list, or one holding only NaN, also ends here. The maximum set below stays above 0,
    // because bars are divided by it.
    if (largest == 0.0) {
        if (!options.scientific) {
            return ChartScale(1.0, std::move(unit), options.allZeroNote.value_or("All values are 0"), false);
        }
        std::string label = unit.empty() ? "1e-7" : std::move(unit);
        return ChartScale(kFloat32Epsilon, std::move(label),
                          options.allZeroNote.value_or("All values are 0 (bit-identical CPU/GPU outputs)"), true);
    }
    if (!options.scientific || largest >= 1e-4) {
        return ChartScale(largest * 1.1, std::move(unit), std::nullopt, false);
    }
    // The logarithm is divided by ln 10 to get the decade. For 3e-6 that is about -5.5, floored to
    // -6, plus 1 gives -5: the maximum is 1e-5 and the label "1e-5" replaces the unit passed in.
    const int exponent = static_cast<int>(std::floor(std::log(largest) / 2.302585092994046)) + 1;
    return ChartScale(std::pow(10.0, exponent), "1e" + std::to_string(exponent), std::nullopt, true);
}

std::string ChartScale::formatTick(double value) const {
    if (m_scientific) {
        return exponentialText(value, 1);
    }
    const bool oneDigit = (m_max > 0.0 && m_max <= 1.5) || value >= 1.0 || std::isnan(value);
    return fixedText(value, oneDigit ? 1 : 2);
}
