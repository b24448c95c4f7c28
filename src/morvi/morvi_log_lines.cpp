#include "morvi/morvi_log_lines.h"

#include <algorithm>
#include <utility>

std::vector<std::string> MorviLogLines::toList() const {
    std::vector<std::string> lines(m_size);
    const Node* node = m_newest.get();
    for (std::size_t i = m_size; i > 0; --i, node = node->older.get()) {
        lines[i - 1] = node->line;
    }
    return lines;
}

MorviLogLines MorviLogLines::appended(std::string line, std::size_t keep) const {
    keep = std::max<std::size_t>(keep, 1);
    MorviLogLines next;
    next.m_newest = std::make_shared<const Node>(Node{std::move(line), m_newest});
    next.m_size = std::min(m_size + 1, keep);
    next.m_chain = m_chain + 1;
    if (next.m_chain > 2 * keep) {
        // Cut the chain to the lines on show, copying them once; older versions keep their own nodes.
        std::vector<const Node*> shown;
        shown.reserve(next.m_size);
        const Node* node = next.m_newest.get();
        for (std::size_t i = 0; i < next.m_size; ++i, node = node->older.get()) {
            shown.push_back(node);
        }
        std::shared_ptr<const Node> chain;
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            chain = std::make_shared<const Node>(Node{(*it)->line, std::move(chain)});
        }
        next.m_newest = std::move(chain);
        next.m_chain = next.m_size;
    }
    return next;
}
