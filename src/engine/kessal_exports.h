#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Compile-time view of the engine's export table (kessal_exports.def): an id per export, its exact name and
// the type of its entry point.

enum class KessalExport : std::size_t {
#define KESSAL_EXPORT(group, name, ret, params) name,
#include "engine/kessal_exports.def"
    Count
};

inline constexpr std::size_t kKessalExportCount = static_cast<std::size_t>(KessalExport::Count);

template <KessalExport E>
struct KessalExportTraits;

#define KESSAL_EXPORT(group, exportName, ret, params)                                                        \
    template <>                                                                                              \
    struct KessalExportTraits<KessalExport::exportName> {                                                    \
        using Fn = ret(*) params; /* NOLINT(bugprone-macro-parentheses): params is a whole parameter list */ \
        static constexpr const char* name = #exportName;                                                     \
        static constexpr std::string_view group = #group;                                                    \
    };
#include "engine/kessal_exports.def"

// Every export name in table order.
inline constexpr std::array<const char*, kKessalExportCount> kKessalExportNames = {
#define KESSAL_EXPORT(group, name, ret, params) #name,
#include "engine/kessal_exports.def"
};

// The group of every export in table order.
inline constexpr std::array<std::string_view, kKessalExportCount> kKessalExportGroups = {
#define KESSAL_EXPORT(group, name, ret, params) #group,
#include "engine/kessal_exports.def"
};
