#pragma once

#include <optional>
#include <string_view>

#include "zarurireruda/scene_play.h"

namespace zarurireruda {

// The cell of one layer-event line: a JSON object whose "v" is "morvi1"; "z", "y", "x" and "l" are integers
// (absent or null: 0). None for anything else, a cell key of another type included.
std::optional<FeedCell> feedEventCell(std::string_view line);

}  // namespace zarurireruda
