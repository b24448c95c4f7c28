/*
 * Keeps the inputs of the emoji power list beside the list they produce. A setter stores its input
 * first and then calls recompute, which reads the stored members; the found ids are passed in with
 * the call and not kept. The free functions turn counts and the chosen filter into display text.
 */
#include "echo/echo_emoji_powers_filter_state.h"

#include <utility>

// Nothing is compared here, so even an equal catalog triggers a recompute and the answer is true.
bool EchoEmojiPowersFilterState::setCatalog(std::vector<EmojiDestructionPower> powers,
                                            const std::set<std::int64_t>& captured) {
    m_powers = std::move(powers);
    recompute(captured);
    return true;
}

bool EchoEmojiPowersFilterState::setEntries(const std::vector<EchoCodexEntry>& entries,
                                            const std::set<std::int64_t>& captured) {
    if (entries == m_entries) {
        return false;
    }
    m_entries = entries;
    recompute(captured);
    return true;
}

bool EchoEmojiPowersFilterState::setQuery(const std::string& text, const std::set<std::int64_t>& captured) {
    if (text == m_query) {
        return false;
    }
    m_query = text;
    recompute(captured);
    return true;
}

bool EchoEmojiPowersFilterState::setFilter(EmojiPowerFilter filter, const std::set<std::int64_t>& captured) {
    if (filter == m_filter) {
        return false;
    }
    m_filter = filter;
    recompute(captured);
    return true;
}

// Filters the full catalog, not the previous m_shown, so shortening the search text or widening
// the filter brings hidden powers back.
void EchoEmojiPowersFilterState::recompute(const std::set<std::int64_t>& captured) {
    m_shown = filterEmojiPowers(m_powers, m_entries, captured, m_filter, m_query);
}

std::string echoEmojiPowersHeaderText(std::int64_t found, std::int64_t total, std::int64_t shown) {
    return std::to_string(found) + " found · " + std::to_string(total) + " catalog · " + std::to_string(shown) +
           " shown";
}

// The last count is a difference: total 15 and found 3 give 12, so found must not exceed total.
std::vector<EchoEmojiPowerPillRule> echoEmojiPowerPills(std::int64_t found, std::int64_t total) {
    return {{EmojiPowerFilter::all, "All", total, false},
            {EmojiPowerFilter::unlocked, "Found", found, true},
            {EmojiPowerFilter::locked, "Not found", total - found, false}};
}

const char* echoEmojiPowersEmptyText(EmojiPowerFilter filter) {
    switch (filter) {
        case EmojiPowerFilter::unlocked:
            return "No emoji echoes found yet — magnet wild capsules";
        case EmojiPowerFilter::locked:
            return "Nothing matches your search";
        case EmojiPowerFilter::all:
            break;
    }
    return "No emoji powers match your search";
}
