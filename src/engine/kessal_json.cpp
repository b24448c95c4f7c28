/*
 * Parses JSON text with a limit on nesting. Both ways in use checkDepth() as the parser's
 * callback, which leaves the parser by throwing a private type. parse() turns that into an
 * ordinary parse_error, so callers see one kind of failure, and parseOrDiscarded() turns it into a
 * discarded value.
 */
#include "engine/kessal_json.h"

#include <string>

#include "engine/kessal_json_limits.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace kessal_json {

namespace {

struct TooDeep {};

// Stops the parse at the first array or object below kMaxDepth levels, before the value is built.
bool checkDepth(int depth, KessalJson::parse_event_t event, KessalJson& /*parsed*/) {
    const bool opens =
        event == KessalJson::parse_event_t::object_start || event == KessalJson::parse_event_t::array_start;
    // The outermost container opens at depth 0. With a limit of 2, [[1]] opens depths 0 and 1 and
    // passes, while [[[1]]] stops at depth 2.
    if (opens && static_cast<std::size_t>(depth) >= kMaxDepth) {
        // Returning false would only drop the value and let the parser go on into the deeper
        // levels, so the stop has to be an exception.
        throw TooDeep{};
    }
    return true;
}

}  // namespace

KessalJson parse(std::string_view text) {
    try {
        return KessalJson::parse(text, checkDepth);
    } catch (const TooDeep&) {
        throw KessalJson::parse_error::create(101, 0, "nesting deeper than " + std::to_string(kMaxDepth) + " levels",
                                              nullptr);
    }
}

KessalJson parseOrDiscarded(std::string_view text) {
    try {
        // Turning exceptions off covers the parser's own errors, not one thrown by the callback,
        // so TooDeep still needs its catch.
        return KessalJson::parse(text, checkDepth, /*allow_exceptions=*/false);
    } catch (const TooDeep&) {
        return KessalJson(KessalJson::value_t::discarded);
    }
}

KessalJson parseOrDiscarded(const QByteArray& bytes) {
    return parseOrDiscarded(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kessal_json
