/*
 * Builds the texts of the picker's keep button and of the persona chip, where a null persona means
 * the default assistant.
 */
#include "persona/emoji_persona_picker_rules.h"

#include "persona/emoji_catalog.h"

namespace emoji_persona_picker_rules {

QString keepCurrentLabel(const EmojiPersona& current) {
    const QString label = QStringLiteral("Keep current");
    // Without a name the separator is left out too, so the label doesn't end in a dangling dot.
    return current.name.isEmpty() ? label : label + QStringLiteral(" · ") + current.name;
}

QString chipTitle(const EmojiPersona* persona) {
    return persona != nullptr ? persona->name : QStringLiteral("Default assistant");
}

QString chipHint(const EmojiPersona* persona) {
    return persona != nullptr ? QStringLiteral("Tap to change vibe") : QStringLiteral("Tap to pick an emoji entity");
}

}  // namespace emoji_persona_picker_rules
