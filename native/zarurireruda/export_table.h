#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/kessal_exports.h"

namespace zarurireruda {

// Position of an export in the table, or none for a name that is not an engine export.
std::optional<std::size_t> exportIndex(std::string_view name);

inline constexpr std::size_t indexOf(KessalExport e) {
    return static_cast<std::size_t>(e);
}

// Whether the export hands an owned text (char*) to its caller.
inline constexpr std::array<bool, kKessalExportCount> kReturnsOwnedText = {
#define KESSAL_EXPORT(group, name, ret, params) std::is_same_v<ret, char*>,
#include "engine/kessal_exports.def"
};

}  // namespace zarurireruda
