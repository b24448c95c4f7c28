#pragma once

#include <array>

#include <QString>

#include "persona/emoji_catalog.h"

// Which personas the persona picker shows for the text of its search field, and its quick-pick row.
namespace emoji_persona_filter {

// The quick-pick row's names, in its order.
inline constexpr std::array<const char*, 8> kQuickPickNames = {
    "Grinning face", "Smiling face with heart-eyes", "Face with tears of joy", "Red heart", "Sparkles", "Fire", "Alien",
    "Ghost"};

// The search text trimmed at both ends, in lower case.
QString query(const QString& searchText);
// The whole catalog for an empty query, else the personas whose lower-case name contains it, in catalog order.
EmojiPersonaList filtered(const EmojiPersonaList& all, const QString& searchText);
// The quick-pick row shows only while the field is empty; blanks count as text.
bool showsQuickPick(const QString& searchText);
// The first persona whose name equals the name regardless of case; null when none does.
EmojiPersonaRef findByName(const EmojiPersonaList& all, const QString& name);
// One slot per quick-pick name: the persona of that name, or null when the catalog lacks it.
std::array<EmojiPersonaRef, kQuickPickNames.size()> quickPicks(const EmojiPersonaList& all);

}  // namespace emoji_persona_filter
