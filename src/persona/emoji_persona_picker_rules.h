#pragma once

#include <QString>

struct EmojiPersona;

// What the persona picker's buttons and the persona chip say.
namespace emoji_persona_picker_rules {

inline constexpr const char* kPickerTitle = "Pick emoji persona";
inline constexpr const char* kSearchHint = "Search emojis…";
inline constexpr const char* kQuickPickCaption = "QUICK PICK";
// The hint under a persona in the new chat and new thread sheets' preview.
inline constexpr const char* kPreviewHint = "This vibe becomes the hidden entity instruction.";

// "Keep current · <name>", or "Keep current" for a persona without a name.
QString keepCurrentLabel(const EmojiPersona& current);
// The chip's title: the persona's name (empty stays empty), or "Default assistant" without a persona.
QString chipTitle(const EmojiPersona* persona);
// The chip's hint under the title: what a tap does.
QString chipHint(const EmojiPersona* persona);

}  // namespace emoji_persona_picker_rules
