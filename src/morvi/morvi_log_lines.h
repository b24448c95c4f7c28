#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The console lines, oldest first, at most a given count. Immutable and persistent: every version of a lineage
// shares one log of the lines' text in the order they came, and a version is the log up to its own length, so
// appending to the newest version copies only the new line's bytes (plus one copy of the kept lines now and then,
// when the log has grown long). A log and all versions sharing it are used on one thread.
class MorviLogLines {
public:
    MorviLogLines() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The newest line (size() > 0); it lives as long as this version or any sharing its log.
    std::string_view newest() const;
    // Every line, oldest first.
    std::vector<std::string> toList() const;

    // The lines with `line` appended; the oldest go so that at most `keep` remain (keep >= 1).
    MorviLogLines appended(std::string_view line, std::size_t keep) const;

private:
    struct Log;

    MorviLogLines(std::shared_ptr<Log> log, std::size_t end, std::size_t size);

    std::shared_ptr<Log> m_log;
    std::size_t m_end = 0;   // lines of the log this version sees
    std::size_t m_size = 0;  // of those, the last ones on show
};
