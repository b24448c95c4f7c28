/*
 * Narrows the catalog by name for the search field and looks up the quick-pick personas. The
 * results share the catalog's persona objects, so comparing pointers still works on them.
 */
#include "persona/emoji_persona_filter.h"

namespace emoji_persona_filter {

QString query(const QString& searchText) {
    return searchText.trimmed().toLower();
}

EmojiPersonaList filtered(const EmojiPersonaList& all, const QString& searchText) {
    const QString wanted = query(searchText);
    if (wanted.isEmpty()) {
        return all;
    }
    EmojiPersonaList shown;
    for (const EmojiPersonaRef& persona : all) {
        // The match may be anywhere in the name: " Heart " becomes "heart" and finds "Red heart".
        if (persona->name.toLower().contains(wanted)) {
            shown.push_back(persona);
        }
    }
    return shown;
}

bool showsQuickPick(const QString& searchText) {
    // The raw text is tested, not the query: two blanks hide the row although filtered still
    // returns the whole list.
    return searchText.isEmpty();
}

EmojiPersonaRef findByName(const EmojiPersonaList& all, const QString& name) {
    for (const EmojiPersonaRef& persona : all) {
        if (persona->name.compare(name, Qt::CaseInsensitive) == 0) {
            return persona;
        }
    }
    return nullptr;
}

std::array<EmojiPersonaRef, kQuickPickNames.size()> quickPicks(const EmojiPersonaList& all) {
    std::array<EmojiPersonaRef, kQuickPickNames.size()> picks;
    for (std::size_t slot = 0; slot < kQuickPickNames.size(); ++slot) {
        // A missing name leaves null in its own slot, so the other picks keep their places.
        picks[slot] = findByName(all, QString::fromUtf8(kQuickPickNames[slot]));
    }
    return picks;
}

}  // namespace emoji_persona_filter
