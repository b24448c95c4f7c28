#pragma once

#include <exception>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

// Warnings for failures caught at a timer, signal or event edge: one qWarning per edge and kind of exception, until
// that edge goes well again, so a poll that fails every 100 ms does not fill the log.
class EdgeFailureLog {
public:
    // Logs "<edge>: <what>" unless this edge already logged this kind of exception since it last went well.
    void failed(const std::string& edge, const std::exception& error);
    // The edge went well: its next failure is logged again.
    void succeeded(const std::string& edge);

private:
    std::set<std::pair<std::string, std::type_index>> m_logged;
};
