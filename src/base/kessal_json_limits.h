#pragma once

#include <cstddef>

namespace kessal_json {

// The deepest nesting of arrays and objects a document may have. kessal_json::parse and parseOrDiscarded take a
// deeper document for text that is not JSON, so that no recursive copy, comparison or dump of a parsed value can
// exhaust the stack.
inline constexpr std::size_t kMaxDepth = 512;

}  // namespace kessal_json
