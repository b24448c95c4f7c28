#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// One finished engine call; `result` is none for void exports.
struct CallRecord {
    double ms = 0;  // since the library was loaded, taken when the call began
    int thread = 0;
    std::size_t exportIndex = 0;
    std::vector<std::string> args;
    std::optional<std::string> result;
};

// Small number of the calling thread, 1 for the first thread that calls in.
int callingThread();

void countCall(const Held&, std::size_t exportIndex);
// Keeps the record in the ring of recent calls and appends it to the file of env ZZ_STANDIN_LOG.
void recordCall(const Held&, CallRecord record);
// A warning goes to stderr, the log file and the stats.
void recordWarning(const Held&, const std::string& text);

// {export: count} of every export called since the last reset.
nlohmann::json callCountsJson(const Held&);
nlohmann::json warningsJson(const Held&);
nlohmann::json recentCallsJson(const Held&);

// Forgets counts, records and warnings, and re-reads env ZZ_STANDIN_LOG.
void resetCallLog(const Held&);

}  // namespace zarurireruda
