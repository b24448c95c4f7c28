/*
 * Decides which emoji powers the player has found, filters them for display and picks names for
 * traits. The count and the filter both ask emojiPowerFound(), so they agree on what is found.
 */
#include "echo/echo_emoji_powers.h"

#include <algorithm>

#include <QString>

namespace {

bool carriesPersona(const EchoCodexEntry& entry, std::int64_t id) {
    // An empty optional is unequal to every id, so a trait without a persona does not match.
    return entry.trait.emojiPersonaId() == id;
}

}  // namespace

bool emojiPowerFound(const EmojiDestructionPower& power, const std::vector<EchoCodexEntry>& entries,
                     const std::set<std::int64_t>& capturedIds) {
    // The set is asked first, so the entries are walked only for an id it lacks.
    return capturedIds.contains(power.id) || std::any_of(entries.begin(), entries.end(), [&](const EchoCodexEntry& e) {
               return carriesPersona(e, power.id);
           });
}

std::optional<EchoTrait> emojiPowerSample(const EmojiDestructionPower& power,
                                          const std::vector<EchoCodexEntry>& entries) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const EchoCodexEntry& e) { return carriesPersona(e, power.id); });
    // A power can be found through the captured ids alone; if no entry carries it, there is no
    // sample.
    return found == entries.end() ? std::nullopt : std::optional(found->trait);
}

std::int64_t countFoundEmojiPowers(const std::vector<EmojiDestructionPower>& powers,
                                   const std::vector<EchoCodexEntry>& entries,
                                   const std::set<std::int64_t>& capturedIds) {
    return std::count_if(powers.begin(), powers.end(), [&](const EmojiDestructionPower& power) {
        return emojiPowerFound(power, entries, capturedIds);
    });
}

std::vector<EmojiDestructionPower> filterEmojiPowers(const std::vector<EmojiDestructionPower>& powers,
                                                     const std::vector<EchoCodexEntry>& entries,
                                                     const std::set<std::int64_t>& capturedIds, EmojiPowerFilter filter,
                                                     const std::string& search) {
    // Trimming makes a search of spaces alone empty, so it hides nothing.
    const QString query = QString::fromStdString(search).trimmed().toLower();
    std::vector<EmojiDestructionPower> shown;
    for (const EmojiDestructionPower& power : powers) {
        const bool found = emojiPowerFound(power, entries, capturedIds);
        // Any filter value other than these two lets found and unfound powers through to the
        // search.
        if ((filter == EmojiPowerFilter::unlocked && !found) || (filter == EmojiPowerFilter::locked && found)) {
            continue;
        }
        if (!query.isEmpty()) {
            // The fields are searched as one text, so a query can run from the end of one into the
            // start of the next.
            const QString text =
                QString::fromStdString(power.name + " " + power.powerTitle + " " + power.powerKind + " " + power.cue)
                    .toLower();
            if (!text.contains(query)) {
                continue;
            }
        }
        shown.push_back(power);
    }
    return shown;
}

std::string echoTraitDisplayLabel(const EchoTrait& trait) {
    if (const std::optional<std::int64_t> id = trait.emojiPersonaId()) {
        if (const std::optional<EmojiDestructionPower> power = EmojiDestructionPowerCatalog::byId(*id)) {
            // Gives the name alone, where echoDexCardName() returns the power's title with it.
            return power->name;
        }
    }
    return trait.displayLabel();
}
