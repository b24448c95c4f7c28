#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/kessal_json.h"

// Helpers shared by the fuzz targets. A broken property aborts, so libFuzzer (or the replay) reports the input.
namespace zz_fuzz {

using Json = nlohmann::ordered_json;

[[noreturn]] inline void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

// The input as the bytes of a string (NULs included).
inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input parsed as JSON; discarded when it is not JSON.
inline Json parse(const std::uint8_t* data, std::size_t size) {
    return kessal_json::parseOrDiscarded(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The text a store writes for the value, and the value read back from it as the store reads its file (the JSON
// library's own parse looks up each key of an object by walking its members: n² for a wide one).
inline Json reread(const Json& value) {
    return kessal_json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Calls check on the value and on every value nested in it, down to `depth` levels.
template <typename Check>
void forEachNested(const Json& value, int depth, const Check& check) {
    check(value);
    if (depth == 0 || !value.is_structured()) {
        return;
    }
    for (const Json& member : value) {
        forEachNested(member, depth - 1, check);
    }
}

}  // namespace zz_fuzz

#define ZZ_FUZZ_CHECK(condition) ((condition) ? void() : ::zz_fuzz::fail(#condition, __FILE__, __LINE__))
