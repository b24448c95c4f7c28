#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Lenient readers for JSON that comes from the engine, a peer or a file: a missing key or a value of another
// kind gives the default; numbers become integers by saturating conversion (no undefined behaviour on big,
// negative or fractional values; NaN gives the default).
namespace json_read {

using Json = nlohmann::ordered_json;

std::int64_t toInt64(const Json& value, std::int64_t fallback = 0);
std::int32_t toInt32(const Json& value, std::int32_t fallback = 0);
double toDouble(const Json& value, double fallback = 0.0);

std::int64_t int64At(const Json& object, std::string_view key, std::int64_t fallback = 0);
std::int32_t int32At(const Json& object, std::string_view key, std::int32_t fallback = 0);
double doubleAt(const Json& object, std::string_view key, double fallback = 0.0);
// A JSON boolean; any other kind gives the fallback.
bool boolAt(const Json& object, std::string_view key, bool fallback = false);
// A JSON string; any other kind gives the fallback.
std::string stringAt(const Json& object, std::string_view key, std::string_view fallback = {});

}  // namespace json_read
