/*
 * Reads control requests in JSON, from a call or from the file named by ZZ_STANDIN_CONTROL, and
 * changes the library's state to match. The work has two stages: parseChange turns the whole
 * request into a ControlChange or throws BadControl, and applyChange then carries it out under the
 * state lock. A mistake in the last key therefore leaves the earlier keys without effect. Refusals
 * end up as text in the global error slot.
 */
#include "zarurireruda/control.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_control.h"
#include "zarurireruda/call_log.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/env.h"
#include "zarurireruda/export_table.h"
#include "zarurireruda/lan_control.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/overrides.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/surface_play.h"
#include "zarurireruda/surface_teleport.h"

namespace zarurireruda {
namespace {

using nlohmann::json;

// Carries the reason for refusing a request; reportBadControl stores its text with "control: " in
// front.
class BadControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A validated request; nothing is applied before the whole request has been read.
struct ControlChange {
    // Takes effect before the other parts of the request, wherever the key stands in the JSON.
    bool reset = false;
    // Held by pointer because a struct cannot contain itself; null when no file is to be loaded.
    std::unique_ptr<ControlChange> fromFile;
    // none clears the export's override
    std::vector<std::pair<std::size_t, std::optional<ForcedFailure>>> fail;
    // Two kinds of nothing meet here: an empty optional clears the override, while an optional
    // holding a null pointer forces an absent reply.
    std::vector<std::pair<std::size_t, std::optional<ForcedReply>>> reply;
    std::vector<std::pair<std::size_t, std::optional<int32_t>>> hangMs;
    std::optional<FrameFault> frame;
    std::optional<std::string> lastError;
    std::optional<double> timeScale;
    // True for manual, false for real time, empty to leave the clock as it is.
    std::optional<bool> manualClock;
    // As sent in the request; the time scale is applied later, in applyChange.
    std::optional<double> advanceMs;
    std::optional<bool> strictGpu;
    LanControl lan;
    std::optional<TeleportRequest> teleport;
    AiControl ai;
};

// Takes two digits per byte, high half first: "c3" gives 12 * 16 + 3 = 195. Both letter cases
// work, and empty text gives no bytes.
std::string hexBytes(const std::string& hex) {
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Checked before the loop, which reads the digits in pairs.
    if (hex.size() % 2 != 0) {
        throw BadControl("hex text needs an even number of digits");
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            throw BadControl("not a hex digit in \"" + hex + "\"");
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// A text, or {"hex": "ff41"} for bytes that JSON text cannot carry (malformed UTF-8).
std::string bytesValue(const json& value, const std::string& what) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // The size test refuses an object with further keys beside "hex", so a misspelled addition is
    // reported and not ignored.
    if (value.is_object() && value.size() == 1 && value.contains("hex") && value["hex"].is_string()) {
        return hexBytes(value["hex"].get<std::string>());
    }
    throw BadControl(what + " needs a text or {\"hex\": ...}");
}

// The range is tested in 64 bits before narrowing, so 2147483648 is refused instead of turning
// negative. A number written as 3.0 is refused too, because JSON reads it as floating point.
int32_t int32Value(const json& value, const std::string& what) {
    if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        value.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        throw BadControl(what + " needs a 32-bit integer");
    }
    return static_cast<int32_t>(value.get<int64_t>());
}

bool boolValue(const json& value, const std::string& what) {
    if (!value.is_boolean()) {
        throw BadControl(what + " needs true or false");
    }
    return value.get<bool>();
}

std::size_t exportNamed(const std::string& name) {
    const auto index = exportIndex(name);
    if (!index) {
        throw BadControl("unknown export " + name);
    }
    return *index;
}

// {"export": value, ...} with null clearing the export's override.
template <typename T, typename Read>
std::vector<std::pair<std::size_t, std::optional<T>>> perExport(const json& value, const std::string& key,
                                                                Read&& read) {
    if (!value.is_object()) {
        throw BadControl("\"" + key + "\" needs an object of export names");
    }
    std::vector<std::pair<std::size_t, std::optional<T>>> entries;
    for (const auto& [name, entry] : value.items()) {
        const std::size_t index = exportNamed(name);
        // The reader is not called for null. Wrapping its result in an optional keeps a null
        // ForcedReply apart from a cleared override.
        entries.emplace_back(index, entry.is_null() ? std::nullopt : std::optional<T>(read(index, entry)));
    }
    return entries;
}

// A bare number is short for a status with empty error text: -2 means the same as {"status": -2}.
ForcedFailure failureValue(const json& value, const std::string& what) {
    if (!value.is_object()) {
        return ForcedFailure{int32Value(value, what), std::string()};
    }
    ForcedFailure failure;
    bool hasStatus = false;
    for (const auto& [key, entry] : value.items()) {
        if (key == "status") {
            failure.status = int32Value(entry, what + " status");
            hasStatus = true;
        } else if (key == "error") {
            failure.error = bytesValue(entry, what + " error");
        } else {
            throw BadControl("unknown key \"" + key + "\" in " + what);
        }
    }
    // An object with just an error text is refused, so a forced failure never runs on a status
    // nobody gave.
    if (!hasStatus) {
        throw BadControl(what + " needs a status");
    }
    return failure;
}

ForcedReply replyValue(std::size_t index, const json& value) {
    const std::string name = kKessalExportNames[index];
    // Tested before the value is looked at, so a wrong export is named as the problem whatever the
    // reply was.
    if (!kReturnsOwnedText[index]) {
        throw BadControl(name + " does not reply with an owned text");
    }
    // The word is reserved for a null reply; to force that very text, send {"hex":
    // "616273656e74"}.
    if (value.is_string() && value.get<std::string>() == "absent") {
        return nullptr;
    }
    return std::make_shared<const std::string>(bytesValue(value, "reply of " + name));
}

// A value that is not text equals none of the three words and gets the same refusal.
FrameFault frameValue(const json& value) {
    if (value == "normal")
        return FrameFault::Normal;
    if (value == "zero")
        return FrameFault::Zero;
    if (value == "short")
        return FrameFault::Short;
    throw BadControl("\"frame\" needs \"zero\", \"short\" or \"normal\"");
}

// Declared ahead because parseChange and readControlFile call each other.
std::unique_ptr<ControlChange> readControlFile(const std::string& path);

ControlChange parseChange(const json& request, bool inFile) {
    if (!request.is_object()) {
        throw BadControl("a control request is a JSON object");
    }
    ControlChange change;
    for (const auto& [key, value] : request.items()) {
        if (key == "reset") {
            change.reset = boolValue(value, "\"reset\"");
        } else if (key == "reload") {
            // A file that loads itself would recurse without end. The key is refused there even
            // when its value is false.
            if (inFile) {
                throw BadControl("\"reload\" inside the control file");
            }
            // With the environment variable unset, a reload does nothing and is no error.
            if (boolValue(value, "\"reload\"")) {
                if (const auto path = envText("ZZ_STANDIN_CONTROL")) {
                    change.fromFile = readControlFile(*path);
                }
            }
        } else if (key == "fail") {
            change.fail = perExport<ForcedFailure>(value, key, [](std::size_t index, const json& entry) {
                return failureValue(entry, std::string("failure of ") + kKessalExportNames[index]);
            });
        } else if (key == "reply") {
            change.reply = perExport<ForcedReply>(value, key, replyValue);
        } else if (key == "hang") {
            change.hangMs = perExport<int32_t>(value, key, [](std::size_t index, const json& entry) {
                const int32_t ms = int32Value(entry, std::string("hang of ") + kKessalExportNames[index]);
                if (ms < 0) {
                    throw BadControl("a hang cannot be negative");
                }
                return ms;
            });
        } else if (key == "frame") {
            change.frame = frameValue(value);
        } else if (key == "last_error") {
            change.lastError = bytesValue(value, "\"last_error\"");
        } else if (key == "time_scale") {
            // The type is tested first, since reading a non-number as double would throw with the
            // JSON library's own wording.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
                throw BadControl("\"time_scale\" needs a number of at least 0");
            }
            change.timeScale = value.get<double>();
        } else if (key == "clock") {
            if (value != "manual" && value != "real") {
                throw BadControl("\"clock\" needs \"manual\" or \"real\"");
            }
            change.manualClock = value == "manual";
        } else if (key == "advance_ms") {
            // A negative step is refused because the clock must not go back.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
                throw BadControl("\"advance_ms\" needs a number of at least 0");
            }
            change.advanceMs = value.get<double>();
        } else if (key == "strict_gpu") {
            change.strictGpu = boolValue(value, "\"strict_gpu\"");
        } else if (key == "teleport") {
            TeleportRequest teleport;
            if (const auto problem = readTeleport(value, teleport)) {
                throw BadControl(*problem);
            }
            change.teleport = teleport;
        } else if (isAiControlKey(key)) {
            // Results collect in one AiControl, so several of these keys can appear in the same
            // request. LAN keys work the same way.
            if (const auto problem = readAiControl(key, value, change.ai)) {
                throw BadControl(*problem);
            }
        } else if (isLanControlKey(key)) {
            if (const auto problem = readLanControl(key, value, change.lan)) {
                throw BadControl(*problem);
            }
        } else {
            throw BadControl("unknown key \"" + key + "\"");
        }
    }
    return change;
}

json parseJson(std::string_view text) {
    // The last argument turns parser exceptions off; bad syntax comes back as a discarded value
    // and becomes a BadControl.
    json request = json::parse(text.begin(), text.end(), nullptr, false);
    if (request.is_discarded()) {
        throw BadControl("not JSON");
    }
    return request;
}

std::unique_ptr<ControlChange> readControlFile(const std::string& path) {
    // Binary mode keeps the platform from translating line ends before parsing.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw BadControl("cannot read control file " + path);
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return std::make_unique<ControlChange>(parseChange(parseJson(text), true));
}

// Drops all engines, overrides, counters and logs, and the held keys; env switches are read again.
void resetAll(const Held& held) {
    resetEngines(held);
    resetErrors(held);
    resetOverrides(held);
    resetCallLog(held);
    resetOwnedTextCounters(held);
    resetTimeScale();
    // Ends manual mode without setting the time back: a clock standing at 5000 ms runs on from
    // there.
    resetClock(held);
    resetLanServices(held);
    resetSurfacePlay(held);
    resetAiState(held);
}

// Exports that the request does not name keep their overrides, so successive requests add up until
// one sends null or a reset.
template <typename T>
void applyPerExport(std::map<std::size_t, T>& target,
                    const std::vector<std::pair<std::size_t, std::optional<T>>>& entries) {
    for (const auto& [index, value] : entries) {
        if (value) {
            target[index] = *value;
        } else {
            target.erase(index);
        }
    }
}

// The order decides who wins: first the reset, then the file, then the request's own values. With
// reset, reload and a time_scale of 0.5 together, 0.5 replaces the scale from the file.
void applyChange(const Held& held, const ControlChange& change) {
    if (change.reset) {
        resetAll(held);
    }
    if (change.fromFile) {
        // Goes one level deep at most, as a change read from a file has no file of its own.
        applyChange(held, *change.fromFile);
    }
    Overrides& forced = overrides(held);
    applyPerExport(forced.fail, change.fail);
    applyPerExport(forced.reply, change.reply);
    applyPerExport(forced.hangMs, change.hangMs);
    if (change.frame) {
        forced.frame = *change.frame;
    }
    if (change.strictGpu) {
        forced.strictGpu = *change.strictGpu;
    }
    // Scale and clock mode are set before the advance, which depends on both. A clock at 12.3 ms
    // made manual stands at 13, and an advance of 500 at scale 1 then brings it to 513.
    if (change.timeScale) {
        setTimeScale(*change.timeScale);
    }
    if (change.manualClock) {
        setManualClock(held, *change.manualClock);
    }
    if (change.advanceMs) {
        // The step counts in unscaled time: 1000 with a scale of 0.5 moves the clock by 500, so a
        // simulated duration of 1000 ms is just covered.
        advanceClockMs(held, scaledMs(*change.advanceMs));
    }
    applyLanControl(held, change.lan);
    if (change.teleport) {
        teleportPlayers(held, *change.teleport);
    }
    applyAiControl(held, change.ai);
    // Set at the end, so the requested text replaces an error stored by the steps above and
    // outlives the reset.
    if (change.lastError) {
        setError(held, kGlobalSlot, *change.lastError);
    }
}

// Takes the state lock itself, so the caller must not hold it. In the catch blocks the Held passed
// to applyChange is already gone.
void reportBadControl(const std::string& message) {
    const Held held = lockState();
    setError(held, kGlobalSlot, "control: " + message);
}

}  // namespace

int32_t applyControl(std::string_view json) {
    try {
        const ControlChange change = parseChange(parseJson(json), false);
        // The lock is taken after parsing, so reading a control file does not hold up other
        // threads.
        applyChange(lockState(), change);
        return 0;
    } catch (const BadControl& error) {
        reportBadControl(error.what());
        return -1;
    } catch (const nlohmann::json::exception& error) {
        // Errors thrown by the JSON library itself give the same -1 and prefix as a BadControl.
        reportBadControl(error.what());
        return -1;
    }
}

void applyControlFile() {
    const auto path = envText("ZZ_STANDIN_CONTROL");
    if (!path) {
        return;
    }
    // No caller receives a status here, so a failure goes to stderr as well as to the error slot.
    // Catching std::exception keeps it from leaving the function.
    try {
        const auto change = readControlFile(*path);
        applyChange(lockState(), *change);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zarurireruda: ZZ_STANDIN_CONTROL: %s\n", error.what());
        reportBadControl(error.what());
    }
}

}  // namespace zarurireruda
