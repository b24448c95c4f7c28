#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "base/kessal_json_fwd.h"

// Readers of one member of an object that comes from the engine, a peer or a file. Every read gives none for a
// value that is not an object, a missing key and a member that holds null. A member of another kind gives none as
// well; the checked reads throw KessalTypeError naming the key instead, so the record that holds it fails as a
// whole. NaN is no number. A boolean is not a number and a number in a string is a string.
namespace json_member {

// How a JSON number becomes an integer. Every rule saturates at the bounds of the result type.
enum class IntRule {
    Truncate,  // a fraction goes toward zero
    Round,     // a fraction goes to the nearest integer, halves away from zero
    Strict,    // only a JSON integer: a real (even 2.0) is of another kind
};

// The member under key; nullptr for a non-object, a missing key or null.
const KessalJson* at(const KessalJson& object, std::string_view key);
// The list under key; an empty list when it is absent or not a list.
const KessalJson& listAt(const KessalJson& object, std::string_view key);
// The object under key; nullptr when it is absent or not an object.
const KessalJson* objectAt(const KessalJson& object, std::string_view key);

// A value read as a number of the result type; none for another kind.
std::optional<std::int64_t> toInt64(const KessalJson& value, IntRule rule);
std::optional<std::int32_t> toInt32(const KessalJson& value, IntRule rule);
std::optional<double> toDouble(const KessalJson& value);

std::optional<std::int64_t> int64At(const KessalJson& object, std::string_view key, IntRule rule);
std::optional<std::int32_t> int32At(const KessalJson& object, std::string_view key, IntRule rule);
std::optional<double> doubleAt(const KessalJson& object, std::string_view key);
std::optional<bool> boolAt(const KessalJson& object, std::string_view key);
std::optional<std::string> stringAt(const KessalJson& object, std::string_view key);
std::optional<QString> textAt(const KessalJson& object, std::string_view key);

// Throws KessalTypeError naming `what` unless the value is an object.
const KessalJson& requireObject(const KessalJson& value, std::string_view what);

// The checked reads: as above, but a present member of another kind throws.
std::optional<std::int64_t> checkedInt64At(const KessalJson& object, std::string_view key, IntRule rule);
std::optional<double> checkedDoubleAt(const KessalJson& object, std::string_view key);
std::optional<std::string> checkedStringAt(const KessalJson& object, std::string_view key);
std::optional<QString> checkedTextAt(const KessalJson& object, std::string_view key);

}  // namespace json_member
