/*
 * Reads typed values out of JSON records. The readers by key look a member up through present,
 * which treats a missing key and JSON null alike; intAt, realAt and textAt then check the kind
 * themselves, so that wrongKind can name the key in the error.
 */
#include "echo/echo_json_fields.h"

#include <cmath>
#include <limits>

#include "engine/kessal_error.h"
#include "engine/kessal_json.h"

namespace echo_json {

namespace {

[[noreturn]] void wrongKind(std::string_view key, std::string_view expected) {
    throw KessalTypeError("\"" + std::string(key) + "\" is not " + std::string(expected));
}

}  // namespace

const Json* present(const Json& object, std::string_view key) {
    requireObject(object, "a record");
    const auto found = object.find(key);
    // The pointer refers into `object`, so it holds only while that object lives and the member
    // stays in place.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) {
        throw KessalTypeError(std::string(what) + " is not a JSON object");
    }
    return value;
}

std::int64_t roundedInt(const Json& value) {
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and one
    // above the int64 maximum has to saturate here before the cast.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(highest) ? highest : static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = std::round(value.get<double>());
        // NaN would fail both range tests below and reach the cast, so it becomes 0 here;
        // infinities go on and saturate.
        if (std::isnan(number)) {
            return 0;
        }
        // 2^63 is exact as a double, int64 max is not.
        constexpr double pastHigh = -static_cast<double>(lowest);
        // Casting a double outside the int64 range is undefined, so the bounds come first; 2^63
        // itself already gives the maximum.
        if (number >= pastHigh) {
            return highest;
        }
        return number <= static_cast<double>(lowest) ? lowest : static_cast<std::int64_t>(number);
    }
    throw KessalTypeError("a number was expected");
}

std::int64_t intAt(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        wrongKind(key, "a number");
    }
    return roundedInt(*value);
}

// JSON integers are accepted too and converted to double, without passing through roundedInt.
double realAt(const Json& object, std::string_view key, double fallback) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        wrongKind(key, "a number");
    }
    return value->get<double>();
}

std::string textAt(const Json& object, std::string_view key, std::string_view fallback) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return std::string(fallback);
    }
    if (!value->is_string()) {
        wrongKind(key, "a text");
    }
    return value->get<std::string>();
}

// A text, a number or a missing member reads as false, but present still throws when `object` is
// not an object.
bool flagAt(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

}  // namespace echo_json
