/*
 * Finds an export's table position by a linear, case-sensitive search of kKessalExportNames.
 */
#include "zarurireruda/export_table.h"

namespace zarurireruda {

std::optional<std::size_t> exportIndex(std::string_view name) {
    for (std::size_t i = 0; i < kKessalExportNames.size(); ++i) {
        if (name == kKessalExportNames[i]) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace zarurireruda
