#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Strict readers for the echo records and the power list: a missing key or JSON null gives the default, a value
// of another kind throws KessalTypeError, so the record that holds it fails as a whole.
namespace echo_json {

using Json = nlohmann::ordered_json;

// The member, or null when the key is missing or holds JSON null. Throws when `object` is not an object.
const Json* present(const Json& object, std::string_view key);
// Throws KessalTypeError naming `what` unless the value is an object.
const Json& requireObject(const Json& value, std::string_view what);
// A number rounded to the nearest integer (halves away from zero), saturated to the int64 range.
std::int64_t roundedInt(const Json& value);
std::int64_t intAt(const Json& object, std::string_view key, std::int64_t fallback);
double realAt(const Json& object, std::string_view key, double fallback);
std::string textAt(const Json& object, std::string_view key, std::string_view fallback);
// True only for the JSON literal true; never throws for another kind.
bool flagAt(const Json& object, std::string_view key);

}  // namespace echo_json
