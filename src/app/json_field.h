#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "engine/kessal_json_fwd.h"

// Strict reads of one member of a file's or the engine's object: an absent or null member gives none, a member of
// another kind throws std::runtime_error naming the key. Integers saturate to the int64 range; a number with a
// fraction is not an integer.
namespace json_field {

std::optional<QString> optionalString(const KessalJson& object, const char* key);
std::optional<std::int64_t> optionalInteger(const KessalJson& object, const char* key);
// The lenient read: the member when it is a string, else none (never throws).
std::optional<QString> textAt(const KessalJson& object, const char* key);

}  // namespace json_field
