#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The pieces of JSON's string grammar that the hand-written scanners of outside text share: the hex digits of a
// \u escape and the UTF-8 sequences of a string, checked as the JSON library checks them.
namespace json_text {

// The value of a hex digit, or -1.
int hexDigit(unsigned char c);
// The character of a one-letter escape (the letter after the backslash: " \\ / b f n r t), or 0 for any other.
char shortEscape(unsigned char letter);
// The code unit of the four hex digits at p (four bytes readable there), or -1.
int hexCodeUnit(const unsigned char* p);
// The length of the UTF-8 sequence (RFC 3629) that starts at p (p < end), or 0 when it is not one.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end);
// Appends a code point (at most U+10FFFF, no surrogate) as UTF-8.
void appendUtf8(std::string& text, std::uint32_t codePoint);

}  // namespace json_text
