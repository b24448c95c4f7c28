#pragma once

#include <cstddef>
#include <string_view>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// Texts handed to callers, malloc'd and tracked until KessalAIFreeString. Replies of the control exports are
// tracked apart, so that tests reading stats or the call log do not show up in the counts they read.
enum class TextOwner { Engine, Control };

// A NUL-terminated copy of the bytes; null when memory runs out.
char* makeOwnedText(const Held&, std::string_view bytes, TextOwner owner);

// Frees an engine text; an unknown pointer is counted as a bad free and left alone; null is a no-op.
void releaseEngineText(const Held&, char* text);
// Frees the text when it is a control reply; false for anything else.
bool releaseControlText(const Held&, char* text);

std::size_t liveEngineTexts(const Held&);
std::size_t badFrees(const Held&);
// Forgets the bad-free count; live texts stay tracked, their owners still free them.
void resetOwnedTextCounters(const Held&);

}  // namespace zarurireruda
