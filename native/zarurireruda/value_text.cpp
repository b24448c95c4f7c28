/*
 * Turns call arguments and results into short, printable text for the log, with one overload per
 * type. The float and char* forms hand over to the double and const char* ones, so each format is
 * decided in one place.
 */
#include "zarurireruda/value_text.h"

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

namespace zarurireruda {

std::string quoteText(std::string_view bytes) {
    // Without the replace handler, dump would throw on malformed UTF-8.
    return nlohmann::json(std::string(bytes)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string valueText(int32_t value) {
    return std::to_string(value);
}

std::string valueText(uint32_t value) {
    return std::to_string(value);
}

std::string valueText(uint64_t value) {
    return std::to_string(value);
}

std::string valueText(double value) {
    char text[40];
    // Seventeen significant digits let a double be read back exactly, so 0.1 appears as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string valueText(float value) {
    return valueText(static_cast<double>(value));
}

std::string valueText(const char* text) {
    if (text == nullptr) {
        return "null";
    }
    const std::size_t size = std::strlen(text);
    if (size <= kLoggedTextCap) {
        return quoteText(std::string_view(text, size));
    }
    // The head ends before a character that would start past the cap.
    std::size_t head = kLoggedTextCap;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts at
    // 65535, text[65536] is such a byte, so head steps back to 65535 and the character is left out
    // whole.
    while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) {
        --head;
    }
    return quoteText(std::string_view(text, head)) + " (cut, " + std::to_string(size) + " bytes)";
}

std::string valueText(char* text) {
    return valueText(static_cast<const char*>(text));
}

std::string pointerText(const void* pointer) {
    // Handled apart because the output of %p for null differs between platforms.
    if (pointer == nullptr) {
        return "null";
    }
    char text[24];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

}  // namespace zarurireruda
