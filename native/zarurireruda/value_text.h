#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarurireruda {

// How call arguments and results appear in the call log: integers in decimal, reals with %.17g, texts quoted
// as JSON strings (malformed UTF-8 replaced), pointers in hex, null pointers as null.
std::string quoteText(std::string_view bytes);

// A text longer than this is logged as its head, quoted, followed by " (cut, <bytes> bytes)".
inline constexpr std::size_t kLoggedTextCap = 64 * 1024;

std::string valueText(int32_t value);
std::string valueText(uint32_t value);
std::string valueText(uint64_t value);
std::string valueText(double value);
std::string valueText(float value);
// A text argument, or a text reply (owned or not).
std::string valueText(const char* text);
std::string valueText(char* text);
// Other pointer arguments, the text given to KessalAIFreeString included.
std::string pointerText(const void* pointer);

}  // namespace zarurireruda
