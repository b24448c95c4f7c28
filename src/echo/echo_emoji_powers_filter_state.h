#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "echo/echo_emoji_powers.h"
#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

// The powers tab's list: the catalog, the codex entries, the filter and the search text, and the powers shown.
// The shown list is recomputed only when the catalog arrives, the search text or the filter changes, or other
// entries (by value) come in; a refresh with the same entries keeps it, even when the found ids moved meanwhile.
// Each setter says whether it recomputed the list. `captured` is the store's found persona ids at the time.
class EchoEmojiPowersFilterState {
public:
    bool setCatalog(std::vector<EmojiDestructionPower> powers, const std::set<std::int64_t>& captured);
    bool setEntries(const std::vector<EchoCodexEntry>& entries, const std::set<std::int64_t>& captured);
    bool setQuery(const std::string& text, const std::set<std::int64_t>& captured);
    // The filter already chosen changes nothing.
    bool setFilter(EmojiPowerFilter filter, const std::set<std::int64_t>& captured);

    const std::vector<EmojiDestructionPower>& powers() const { return m_powers; }
    const std::vector<EmojiDestructionPower>& shown() const { return m_shown; }
    const std::vector<EchoCodexEntry>& entries() const { return m_entries; }
    EmojiPowerFilter filter() const { return m_filter; }

private:
    void recompute(const std::set<std::int64_t>& captured);

    std::vector<EmojiDestructionPower> m_powers;
    std::vector<EmojiDestructionPower> m_shown;
    std::vector<EchoCodexEntry> m_entries;
    EmojiPowerFilter m_filter = EmojiPowerFilter::all;
    std::string m_query;
};

// "3 found · 15 catalog · 4 shown".
std::string echoEmojiPowersHeaderText(std::int64_t found, std::int64_t total, std::int64_t shown);

// One filter pill: "All" with the total, "Found" (in the cyan accent) with the found count, "Not found" with the
// rest.
struct EchoEmojiPowerPillRule {
    EmojiPowerFilter filter;
    std::string label;
    std::int64_t count;
    bool cyan;

    bool operator==(const EchoEmojiPowerPillRule&) const = default;
};
std::vector<EchoEmojiPowerPillRule> echoEmojiPowerPills(std::int64_t found, std::int64_t total);

// The text that replaces an empty grid, by filter.
const char* echoEmojiPowersEmptyText(EmojiPowerFilter filter);

inline constexpr const char* kEchoEmojiPowersSearchHint = "Search emoji or power…";

// The power grid: three cards a row, 0.72 times as wide as they are high.
inline constexpr int kEchoPowerColumns = 3;
inline constexpr double kEchoPowerCellAspect = 0.72;
