/*
 * Builds test events and event maps from bare JSON members, wrapping them in a "morvi1" line for
 * the parser.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "morvi/morvi_event_map.h"
#include "morvi/morvi_models.h"

// The event of a "morvi1" line with the given members, as `"idx":1,"layer":"Dense"`.
inline MorviEvent morviEvent(const std::string& members) {
    const std::string line = members.empty() ? R"({"v":"morvi1"})" : R"({"v":"morvi1",)" + members + "}";
    const auto event = MorviEvent::parseLine(line);
    if (!event) {
        ADD_FAILURE() << "not a layer line: " << line;
        // ADD_FAILURE records the failure without leaving the function, so an event must still be
        // returned.
        return *MorviEvent::parseLine(R"({"v":"morvi1"})");
    }
    return *event;
}

// A layer line: index, type, and further members.
inline std::string morviLayerLine(long long idx, const std::string& layer, const std::string& more = {}) {
    // `more` comes without a leading comma, and nothing is escaped.
    return R"({"v":"morvi1","idx":)" + std::to_string(idx) + R"(,"layer":")" + layer + "\"" +
           (more.empty() ? "" : "," + more) + "}";
}

// Each entry is a bare member list, not a whole line as morviLayerLine returns.
inline MorviEventMap morviMapOf(const std::vector<std::string>& memberLists) {
    std::vector<MorviEvent> events;
    for (const std::string& members : memberLists) {
        events.push_back(morviEvent(members));
    }
    return MorviEventMap::fromEvents(events);
}
