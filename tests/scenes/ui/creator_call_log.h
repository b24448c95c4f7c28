#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/call_log_reading.h"
#include "support/standin_control.h"

// Readers of the stand-in's call log for the creator's engine calls.
namespace creator_call_log {

using Call = std::vector<std::string>;

// The logged calls since the mark of the exports whose names start with one of the prefixes, as export name
// followed by its arguments.
inline std::vector<Call> callsSince(std::size_t mark, const std::vector<std::string>& prefixes) {
    std::vector<Call> calls;
    const nlohmann::json log = standin::callLog();
    for (std::size_t at = mark; at < log.size(); ++at) {
        const std::string name = log[at]["export"];
        for (const std::string& prefix : prefixes) {
            if (name.rfind(prefix, 0) == 0) {
                Call call{name};
                for (const auto& argument : log[at]["args"]) {
                    call.push_back(argument.get<std::string>());
                }
                calls.push_back(call);
                break;
            }
        }
    }
    return calls;
}

// The look's calls since the mark: colours and integer options.
inline std::vector<Call> lookCallsSince(std::size_t mark) {
    return callsSince(mark, {"KessalSetCreatorColor", "KessalSetCreatorInt"});
}

// The six calls that send a whole look with these colours (ARGB), eye style and scale, on the handle.
inline std::vector<Call> wholeLook(std::uint64_t handle, std::uint32_t body, std::uint32_t eye, std::uint32_t stand,
                                   std::uint32_t sky, int eyeStyle, int scale) {
    const std::string h = std::to_string(handle);
    const auto colour = [&h](const char* key, std::uint32_t argb) {
        return Call{"KessalSetCreatorColor",
                    h,
                    standin::quoted(key),
                    standin::real(((argb >> 16) & 0xFF) / 255.0),
                    standin::real(((argb >> 8) & 0xFF) / 255.0),
                    standin::real((argb & 0xFF) / 255.0)};
    };
    return {colour("body", body),
            colour("eye", eye),
            colour("pedestal", stand),
            colour("bg", sky),
            {"KessalSetCreatorInt", h, standin::quoted("eye_style"), std::to_string(eyeStyle)},
            {"KessalSetCreatorInt", h, standin::quoted("scale"), std::to_string(scale)}};
}

// Where the export's last logged call stands in the log; -1 when it is not there.
inline int lastPosition(const std::string& exportName) {
    const nlohmann::json log = standin::callLog();
    for (std::size_t at = log.size(); at-- > 0;) {
        if (log[at]["export"] == exportName) {
            return static_cast<int>(at);
        }
    }
    return -1;
}

}  // namespace creator_call_log
