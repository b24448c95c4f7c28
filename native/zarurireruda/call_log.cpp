/*
 * Keeps per-export counters, a bounded ring of finished calls and a bounded ring of warnings in
 * one process-wide object, and copies calls and warnings as text lines to an optional file. Except
 * for callingThread, the public functions take a Held from their caller, because the containers
 * have no lock of their own. The JSON functions build fresh values from the rings, so their
 * results stay valid after the lock is released.
 */
#include "zarurireruda/call_log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/kessal_exports.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/env.h"

namespace zarurireruda {
namespace {

constexpr std::size_t kRecentCalls = 2000;
constexpr std::size_t kWarningsKept = 200;

struct CallLog {
    std::array<uint64_t, kKessalExportCount> counts{};
    std::deque<CallRecord> recent;
    std::deque<std::string> warnings;
    std::optional<std::string> filePath = envText("ZZ_STANDIN_LOG");
    std::ofstream file;

    // The file is opened at the first line, in append mode, so earlier content stays. Flushing
    // after each line hands it to the system before a later crash could lose it.
    void appendLine(const std::string& line) {
        if (!filePath) {
            return;
        }
        if (!file.is_open()) {
            file.open(*filePath, std::ios::app);
        }
        file << line << '\n';
        file.flush();
    }
};

// Allocated once and never deleted, so a call made while static destructors run still finds the
// log.
CallLog& callLog(const Held&) {
    static CallLog& log = *new CallLog();
    return log;
}

// Milliseconds with three decimals: 12.3456 becomes "12.346".
std::string timeText(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

}  // namespace

int callingThread() {
    static std::atomic<int> next{1};
    thread_local const int id = next.fetch_add(1);
    return id;
}

void countCall(const Held& held, std::size_t exportIndex) {
    ++callLog(held).counts[exportIndex];
}

void recordCall(const Held& held, CallRecord record) {
    CallLog& log = callLog(held);
    if (log.filePath) {
        std::string line =
            timeText(record.ms) + " " + std::to_string(record.thread) + " " + kKessalExportNames[record.exportIndex];
        for (const std::string& arg : record.args) {
            line += " " + arg;
        }
        line += " -> " + record.result.value_or("void");
        log.appendLine(line);
    }
    // The move comes after the line is built, since it empties the record's strings.
    log.recent.push_back(std::move(record));
    if (log.recent.size() > kRecentCalls) {
        log.recent.pop_front();
    }
}

void recordWarning(const Held& held, const std::string& text) {
    CallLog& log = callLog(held);
    std::fprintf(stderr, "zarurireruda: warning: %s\n", text.c_str());
    log.appendLine(timeText(msSinceLoad()) + " " + std::to_string(callingThread()) + " warning " + text);
    log.warnings.push_back(text);
    if (log.warnings.size() > kWarningsKept) {
        log.warnings.pop_front();
    }
}

nlohmann::json callCountsJson(const Held& held) {
    const CallLog& log = callLog(held);
    // Starting from an object makes a log without calls read {} instead of null.
    nlohmann::json counts = nlohmann::json::object();
    for (std::size_t i = 0; i < log.counts.size(); ++i) {
        if (log.counts[i] > 0) {
            counts[kKessalExportNames[i]] = log.counts[i];
        }
    }
    return counts;
}

nlohmann::json warningsJson(const Held& held) {
    nlohmann::json warnings = nlohmann::json::array();
    for (const std::string& text : callLog(held).warnings) {
        warnings.push_back(text);
    }
    return warnings;
}

nlohmann::json recentCallsJson(const Held& held) {
    nlohmann::json calls = nlohmann::json::array();
    for (const CallRecord& record : callLog(held).recent) {
        calls.push_back({{"ms", record.ms},
                         {"thread", record.thread},
                         {"export", kKessalExportNames[record.exportIndex]},
                         {"args", record.args},
                         {"result", record.result ? nlohmann::json(*record.result) : nlohmann::json()}});
    }
    return calls;
}

void resetCallLog(const Held& held) {
    CallLog& log = callLog(held);
    log.counts.fill(0);
    log.recent.clear();
    log.warnings.clear();
    // Closing makes the next appendLine open the path read below. A successful open also clears
    // the fail bit that closing an unopened stream sets.
    log.file.close();
    log.filePath = envText("ZZ_STANDIN_LOG");
}

}  // namespace zarurireruda
