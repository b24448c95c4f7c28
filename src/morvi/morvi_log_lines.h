#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The console lines, oldest first, at most a given count. Immutable and persistent: appending shares every
// older line, so a new version costs one line (plus one rebuild of the kept lines now and then).
class MorviLogLines {
public:
    MorviLogLines() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The newest line (size() > 0).
    const std::string& newest() const { return m_newest->line; }
    // Every line, oldest first.
    std::vector<std::string> toList() const;

    // The lines with `line` appended; the oldest go so that at most `keep` remain (keep >= 1).
    MorviLogLines appended(std::string line, std::size_t keep) const;

private:
    struct Node {
        std::string line;
        std::shared_ptr<const Node> older;
    };

    std::shared_ptr<const Node> m_newest;
    std::size_t m_size = 0;   // lines on show
    std::size_t m_chain = 0;  // nodes reachable from m_newest (>= m_size)
};
