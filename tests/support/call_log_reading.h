#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/standin_control.h"

// Readers of the stand-in's call log for wrapper tests: arguments are logged as texts, reals with %.17g and texts
// as JSON strings.
namespace standin {

inline std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}

inline std::string real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The rendered arguments of the export's last logged call.
inline std::vector<std::string> lastArgs(const std::string& exportName) {
    const nlohmann::json log = callLog();
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
        if ((*entry)["export"] == exportName) {
            return (*entry)["args"].get<std::vector<std::string>>();
        }
    }
    ADD_FAILURE() << exportName << " was not called";
    return {};
}

// The length of the call log now: a mark for the calls that follow.
inline std::size_t callLogMark() {
    return callLog().size();
}

// The KessalKey calls logged since the mark, as "w down" and "w up".
inline std::vector<std::string> keysSentSince(std::size_t mark) {
    std::vector<std::string> sent;
    const nlohmann::json log = callLog();
    for (std::size_t at = mark; at < log.size(); ++at) {
        if (log[at]["export"] == "KessalKey") {
            const auto name = nlohmann::json::parse(log[at]["args"][1].get<std::string>()).get<std::string>();
            sent.push_back(name + (log[at]["args"][2] == "1" ? " down" : " up"));
        }
    }
    return sent;
}

}  // namespace standin
