/*
 * Reads numbers, booleans and strings out of JSON without raising errors over a missing key or an
 * unexpected kind. The keyed readers look the member up first and hand a number on to the
 * converters, which work on a bare value. Both integer widths share one saturating template, so
 * they treat large, fractional and NaN input alike.
 */
#include "engine/json_read.h"

#include <cmath>
#include <limits>

#include "engine/kessal_json.h"

namespace json_read {

namespace {

// Truncates toward zero and saturates at the bounds of T; NaN gives the fallback.
template <typename T>
T saturate(const Json& value, T fallback) {
    constexpr T lowest = std::numeric_limits<T>::min();
    constexpr T highest = std::numeric_limits<T>::max();
    // Unsigned has to be tested first: is_number_integer is also true for unsigned values, and
    // reading one above 2^63 - 1 as int64 would turn it negative. Read as int32, 3000000000 gives
    // 2147483647.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(highest) ? highest : static_cast<T>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(lowest)) {
            return lowest;
        }
        return number > static_cast<std::int64_t>(highest) ? highest : static_cast<T>(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isnan(number)) {
            return fallback;
        }
        // -2^(bits-1) is exact as a double; highest may not be (2^63 - 1 rounds up to 2^63), so compare against
        // the bound just past it.
        constexpr double low = static_cast<double>(lowest);
        // For int32 this is 2147483648.0, so 2147483647.5 still passes and truncates to
        // 2147483647. Infinities are caught by the two comparisons below, which leaves only values
        // the cast can represent.
        constexpr double pastHigh = -low;
        if (number <= low) {
            return lowest;
        }
        if (number >= pastHigh) {
            return highest;
        }
        return static_cast<T>(number);
    }
    return fallback;
}

// Gives null for a missing key and also when the value is not an object, so callers need a single
// check. The pointer refers into the given object and holds only while that object lives
// unchanged.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::int64_t toInt64(const Json& value, std::int64_t fallback) {
    return saturate<std::int64_t>(value, fallback);
}

std::int32_t toInt32(const Json& value, std::int32_t fallback) {
    return saturate<std::int32_t>(value, fallback);
}

double toDouble(const Json& value, double fallback) {
    if (!value.is_number()) {
        return fallback;
    }
    // Integers are accepted too, but beyond 2^53 they may lose their low digits. Infinity passes
    // through; only NaN is replaced.
    const double number = value.get<double>();
    return std::isnan(number) ? fallback : number;
}

std::int64_t int64At(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* value = member(object, key);
    return value ? toInt64(*value, fallback) : fallback;
}

std::int32_t int32At(const Json& object, std::string_view key, std::int32_t fallback) {
    const Json* value = member(object, key);
    return value ? toInt32(*value, fallback) : fallback;
}

double doubleAt(const Json& object, std::string_view key, double fallback) {
    const Json* value = member(object, key);
    return value ? toDouble(*value, fallback) : fallback;
}

bool boolAt(const Json& object, std::string_view key, bool fallback) {
    const Json* value = member(object, key);
    // Numbers are not taken as booleans: 1 gives the fallback, not true.
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string stringAt(const Json& object, std::string_view key, std::string_view fallback) {
    const Json* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

}  // namespace json_read
