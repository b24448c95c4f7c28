// The telemetry records read leniently from the engine's status and aggregate replies, on every nested value: the
// enrichment, the analytics, the cross-device check and the export payload never throw and keep their shapes; the
// input as text through the lenient ISO-8601 parser; every number through the report's number texts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include <QString>

#include "app/number_text.h"
#include "base/json_member.h"
#include "fuzz_check.h"
#include "infer_report/telemetry_analytics.h"
#include "infer_report/telemetry_cross_device.h"
#include "infer_report/telemetry_format.h"
#include "infer_report/telemetry_payload.h"
#include "infer_report/telemetry_time.h"

namespace {

using zz_fuzz::Json;

// A fixed clock makes the export payload depend on the input alone, so an input that fails once
// fails again when replayed.
const TelemetryInstant kNow{std::chrono::microseconds(1'740'816'000'123'456)};

// The enrichment must return a new list and leave its argument alone, which the copy in before
// proves. Anything but an array enriches to an empty array, so the loop below indexes devices only
// when it is an array.
void checkEnrichment(const Json& devices) {
    const Json before = devices;
    const Json enriched = enrichDevicesForExport(devices);
    ZZ_FUZZ_CHECK(devices == before);
    ZZ_FUZZ_CHECK(enriched.is_array());
    ZZ_FUZZ_CHECK(enriched.size() == (devices.is_array() ? devices.size() : 0));
    for (std::size_t i = 0; i < enriched.size(); ++i) {
        // A device is recomputed when it has runs but no readable avg_cpu_ms: {"runs": [{}]} must
        // gain a number, while a device that already has 2.5 there, or has no runs, must come out
        // unchanged.
        const bool recomputed = !json_member::listAt(devices[i], "runs").empty() &&
                                !json_member::doubleAt(devices[i], "avg_cpu_ms").has_value();
        ZZ_FUZZ_CHECK(!recomputed || json_member::doubleAt(enriched[i], "avg_cpu_ms").has_value());
        ZZ_FUZZ_CHECK(recomputed || enriched[i] == devices[i]);
    }
}

void checkAnalytics(const Json& payload) {
    const TelemetryAnalytics analytics = TelemetryAnalytics::fromAggregate(payload);
    const std::size_t deviceCount = analytics.devices().size();
    const std::size_t sampleCount = analytics.sampleIds().size();
    ZZ_FUZZ_CHECK(analytics.sampleNames().size() == sampleCount);
    std::set<std::string> distinct;
    for (const std::string& id : analytics.sampleIds()) {
        ZZ_FUZZ_CHECK(!id.empty());
        // insert reports false for an id already in the set, so a repeated sample id fails here.
        ZZ_FUZZ_CHECK(distinct.insert(id).second);
    }
    for (const std::string& label : analytics.deviceLabels()) {
        const QString text = QString::fromStdString(label);
        // The limit counts UTF-16 units, not characters: an emoji takes two of the 22. Invalid
        // UTF-8 would turn into replacement characters in the QString and fail the round trip
        // below.
        ZZ_FUZZ_CHECK(text.size() <= 22);
        ZZ_FUZZ_CHECK(text.toStdString() == label);
        ZZ_FUZZ_CHECK(text.isEmpty() || !text.back().isHighSurrogate());
    }
    const auto heatmap = analytics.heatmapCpuMs();
    ZZ_FUZZ_CHECK(heatmap.size() == deviceCount);
    for (const auto& row : heatmap) {
        // The heatmap stays rectangular, one row per device and one column per sample, whatever
        // the devices lack.
        ZZ_FUZZ_CHECK(row.size() == sampleCount);
    }
    ZZ_FUZZ_CHECK(analytics.deviceOnXSeries(&TelemetryAnalytics::speedup).size() == sampleCount);
    // NaN fails this comparison too, so it also rules out a drift that is not a number.
    ZZ_FUZZ_CHECK(analytics.maxDriftOverall() >= 0.0);
    // These results are dropped: the calls only have to return without throwing.
    analytics.summaryRows();
    analytics.microDriftRows();
    analytics.latencyScatterPoints();
}

void checkCrossDevice(const Json& devices) {
    const CrossDeviceAggregate aggregate = computeCrossDeviceAggregate(devices);
    if (!aggregate.crossDeviceReady) {
        // An aggregate that is not ready must equal a default one, so no half-computed field leaks
        // out.
        ZZ_FUZZ_CHECK(aggregate == CrossDeviceAggregate{});
    }
    for (std::size_t i = 0; i < aggregate.crossDeviceSamples.size(); ++i) {
        const CrossDeviceSampleSummary& sample = aggregate.crossDeviceSamples[i];
        ZZ_FUZZ_CHECK(CrossDeviceSampleSummary::fromJson(zz_fuzz::reread(sample.toJson())) == sample);
        ZZ_FUZZ_CHECK(sample.gpuDeviceCount <= sample.cpuDeviceCount);
        if (i > 0) {
            // The ids rise strictly, which also excludes duplicates. The order is that of
            // QString's UTF-16 units; comparing the std::string bytes would place characters
            // beyond the basic plane differently.
            ZZ_FUZZ_CHECK(QString::fromStdString(aggregate.crossDeviceSamples[i - 1].sampleId) <
                          QString::fromStdString(sample.sampleId));
        }
    }
    aggregate.summaryFields();
}

// The value plays the aggregate first and the status second, each time with an empty object as the
// other argument. A payload built from a status alone has four members or none, and a filled one
// must itself be readable by the analytics.
void checkPayload(const Json& value) {
    const Json asAggregate = buildTelemetryExportPayload(value, Json::object(), kNow);
    ZZ_FUZZ_CHECK(asAggregate.is_object());
    const Json asStatus = buildTelemetryExportPayload(Json::object(), value, kNow);
    ZZ_FUZZ_CHECK(asStatus.empty() || asStatus.size() == 4);
    if (!asStatus.empty()) {
        checkAnalytics(asStatus);
    }
}

// Every number text reads back close to the value: the plain text exactly, a rounded text within half a unit of
// its last digit.
void checkNumber(double value) {
    if (!std::isfinite(value)) {
        return;
    }
    ZZ_FUZZ_CHECK(std::strtod(plainNumberText(value).c_str(), nullptr) == value);
    const double fixed = std::strtod(fixedText(value, 3).c_str(), nullptr);
    // Three decimals allow an error of 0.0005: 1.2344 written as 1.234 is 0.0004 off. The small
    // factor and the term that grows with the value absorb the rounding of double arithmetic.
    ZZ_FUZZ_CHECK(std::fabs(fixed - value) <= 0.0005 * (1 + 1e-9) + std::fabs(value) * 1e-15);
    if (value != 0.0) {
        const double exponential = std::strtod(exponentialText(value, 6).c_str(), nullptr);
        // The bound is relative, half a unit of the sixth significant digit at a mantissa near 1:
        // 1.000004 may read back as 1.00000. For zero it would shrink to nothing, hence the test
        // above.
        ZZ_FUZZ_CHECK(std::fabs(exponential - value) <= std::fabs(value) * 5.0000001e-6);
    }
}

void checkValue(const Json& value) {
    checkEnrichment(value);
    checkAnalytics(value);
    checkCrossDevice(value);
    checkPayload(value);
    if (value.is_number()) {
        // Integers convert to double first, so one beyond 2^53 may be rounded before the check
        // starts.
        checkNumber(value.get<double>());
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Even an empty string must give some text, which is why checkTime exempts empty input
        // from its unchanged-text check.
        ZZ_FUZZ_CHECK(!shortTs(text).empty());
    }
}

// A parsed time writes as UTC text that parses back to the same instant, while its UTC year has four digits (an
// offset can move 0000-01-01 or 9999-12-31 out of them).
void checkTime(std::string_view text) {
    using namespace std::chrono;
    constexpr TelemetryInstant first{sys_days(year{0} / 1 / 1)};
    constexpr TelemetryInstant pastLast{sys_days(year{10000} / 1 / 1)};
    if (const auto instant = parseIsoDateTime(text)) {
        const std::string written = isoUtcText(*instant);
        // An instant outside the four-digit years skips only the round trip; shortTs must still
        // agree with isoUtcText for it.
        ZZ_FUZZ_CHECK(*instant < first || *instant >= pastLast || parseIsoDateTime(written) == instant);
        ZZ_FUZZ_CHECK(shortTs(text) == written);
    } else {
        ZZ_FUZZ_CHECK(text.empty() || shortTs(text) == text);
    }
}

}  // namespace

// The same bytes serve twice, as time text and as JSON, so input that does not parse as JSON still
// exercises the time parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkTime(zz_fuzz::text(data, size));
    const Json value = zz_fuzz::parse(data, size);
    if (!value.is_discarded()) {
        zz_fuzz::forEachNested(value, 6, checkValue);
    }
    return 0;
}
