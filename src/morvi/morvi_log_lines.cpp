#include "morvi/morvi_log_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

// The text of a lineage's lines in blocks that are never moved or grown, so a line's view stays valid.
struct MorviLogLines::Log {
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    // Lines appended past twice the kept count before the log gives way to one of the kept lines only.
    static constexpr std::size_t kSlack = 256;

    void append(std::string_view line) {
        if (blocks.empty() || capacity - used < line.size()) {
            capacity = std::max(kBlockBytes, line.size());
            used = 0;
            blocks.push_back(std::make_unique_for_overwrite<char[]>(capacity));
        }
        char* at = blocks.back().get() + used;
        std::memcpy(at, line.data(), line.size());
        used += line.size();
        lines.emplace_back(at, line.size());
    }

    std::vector<std::unique_ptr<char[]>> blocks;
    // Of the last block.
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::vector<std::string_view> lines;
};

MorviLogLines::MorviLogLines(std::shared_ptr<Log> log, std::size_t end, std::size_t size)
    : m_log(std::move(log)), m_end(end), m_size(size) {}

std::string_view MorviLogLines::newest() const {
    return m_log->lines[m_end - 1];
}

std::vector<std::string> MorviLogLines::toList() const {
    std::vector<std::string> lines;
    lines.reserve(m_size);
    for (std::size_t i = m_end - m_size; i < m_end; ++i) {
        lines.emplace_back(m_log->lines[i]);
    }
    return lines;
}

MorviLogLines MorviLogLines::appended(std::string_view line, std::size_t keep) const {
    keep = std::max<std::size_t>(keep, 1);
    const bool newest = m_log != nullptr && m_end == m_log->lines.size();
    if (newest && m_end < 2 * keep + Log::kSlack) {
        m_log->append(line);
        return {m_log, m_end + 1, std::min(m_size + 1, keep)};
    }
    // An older version, or a long log: a new log of the lines that stay, then the new one.
    auto log = std::make_shared<Log>();
    const std::size_t kept = std::min(m_size, keep - 1);
    for (std::size_t i = m_end - kept; i < m_end; ++i) {
        log->append(m_log->lines[i]);
    }
    log->append(line);
    const std::size_t end = log->lines.size();
    return {std::move(log), end, kept + 1};
}
