#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarurireruda {

// Whole-file reads and writes of the simulated model and library files. A write creates the parent folders,
// writes a temporary file beside the target and renames it over the target; false when any step fails.
bool writeFileText(const std::filesystem::path& path, std::string_view text);
bool appendFileText(const std::filesystem::path& path, std::string_view text);
// none when the file cannot be read
std::optional<std::string> readFileText(const std::filesystem::path& path);

}  // namespace zarurireruda
