/*
 * Reads typed members out of JSON values that may lack them or hold another kind. Every lookup
 * goes through at(), which treats a missing key, a null member and a non-object parent alike. The
 * plain readers answer a wrong kind with an empty result, while the checked ones throw
 * KessalTypeError for it and stay empty only for an absent member or a NaN. Integer reads share
 * one conversion that clamps to the target type instead of wrapping.
 */
#include "base/json_member.h"

#include <cmath>
#include <limits>

#include "base/kessal_error.h"
#include "base/kessal_json.h"

namespace json_member {

namespace {

// Converts a number to T, clamping at both ends; empty for a non-number, a NaN, or a float under
// the Strict rule. As int32, 3000000000 becomes 2147483647.
template <typename T>
std::optional<T> toInteger(const KessalJson& value, IntRule rule) {
    constexpr T lowest = std::numeric_limits<T>::min();
    constexpr T highest = std::numeric_limits<T>::max();
    // Unsigned values are read at their full width first, since one above the int64 maximum would
    // not survive the signed read below.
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
    if (!value.is_number_float() || rule == IntRule::Strict) {
        return std::nullopt;
    }
    double number = value.get<double>();
    // NaN compares false with both bounds below, so it would reach the cast, where its conversion
    // is undefined.
    if (std::isnan(number)) {
        return std::nullopt;
    }
    if (rule == IntRule::Round) {
        // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. Without this step the final
        // cast drops the fraction, giving 2 and -2.
        number = std::round(number);
    }
    // -2^(bits-1) is exact as a double; highest may not be (2^63 - 1 rounds up to 2^63), so compare against the
    // bound just past it.
    constexpr double low = static_cast<double>(lowest);
    constexpr double pastHigh = -low;
    if (number <= low) {
        return lowest;
    }
    // Infinities and large values stop at these bounds, so the cast only sees what fits. For int32
    // the bound is 2147483648: 2147483647.5 passes and is cut to 2147483647.
    if (number >= pastHigh) {
        return highest;
    }
    return static_cast<T>(number);
}

[[noreturn]] void wrongKind(std::string_view key, std::string_view kind) {
    throw KessalTypeError("\"" + std::string(key) + "\" is not " + std::string(kind));
}

}  // namespace

// The pointer refers into the given object, so it must not outlive that object or a change that
// removes the member.
const KessalJson* at(const KessalJson& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

const KessalJson& listAt(const KessalJson& object, std::string_view key) {
    // A shared empty array lets the function return a reference even when there is no list, so
    // callers can loop without a check.
    static const KessalJson empty = KessalJson::array();
    const KessalJson* value = at(object, key);
    return value != nullptr && value->is_array() ? *value : empty;
}

const KessalJson* objectAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

std::optional<std::int64_t> toInt64(const KessalJson& value, IntRule rule) {
    return toInteger<std::int64_t>(value, rule);
}

std::optional<std::int32_t> toInt32(const KessalJson& value, IntRule rule) {
    return toInteger<std::int32_t>(value, rule);
}

// Accepts integers as well as floats; infinities pass through, and only NaN is turned into an
// empty result.
std::optional<double> toDouble(const KessalJson& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    return std::isnan(number) ? std::nullopt : std::optional<double>(number);
}

std::optional<std::int64_t> int64At(const KessalJson& object, std::string_view key, IntRule rule) {
    const KessalJson* value = at(object, key);
    return value != nullptr ? toInt64(*value, rule) : std::nullopt;
}

std::optional<std::int32_t> int32At(const KessalJson& object, std::string_view key, IntRule rule) {
    const KessalJson* value = at(object, key);
    return value != nullptr ? toInt32(*value, rule) : std::nullopt;
}

std::optional<double> doubleAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    return value != nullptr ? toDouble(*value) : std::nullopt;
}

std::optional<bool> boolAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    return value != nullptr && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

std::optional<std::string> stringAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    return value != nullptr && value->is_string() ? std::optional<std::string>(value->get<std::string>())
                                                  : std::nullopt;
}

std::optional<QString> textAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(value->get_ref<const std::string&>());
}

// Only the kind is checked strictly: an integer outside the range is still clamped, not refused.
std::optional<std::int64_t> checkedInt64At(const KessalJson& object, std::string_view key, IntRule rule) {
    const KessalJson* value = at(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Under Strict a float such as 3.0 throws here, where int64At would return empty.
    if (rule == IntRule::Strict ? !value->is_number_integer() : !value->is_number()) {
        wrongKind(key, rule == IntRule::Strict ? "an integer" : "a number");
    }
    return toInt64(*value, rule);
}

std::optional<double> checkedDoubleAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        wrongKind(key, "a number");
    }
    // A NaN counts as a number above, so it comes back empty rather than throwing.
    return toDouble(*value);
}

std::optional<std::string> checkedStringAt(const KessalJson& object, std::string_view key) {
    const KessalJson* value = at(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "a string");
    }
    return value->get<std::string>();
}

std::optional<QString> checkedTextAt(const KessalJson& object, std::string_view key) {
    const std::optional<std::string> text = checkedStringAt(object, key);
    return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

// Hands back the same reference it was given, so the check can be wrapped round a value in place;
// null is refused too.
const KessalJson& requireObject(const KessalJson& value, std::string_view what) {
    if (!value.is_object()) {
        throw KessalTypeError(std::string(what) + " is not a JSON object");
    }
    return value;
}

}  // namespace json_member
