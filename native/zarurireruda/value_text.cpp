#include "zarurireruda/value_text.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace zarurireruda {

std::string quoteText(std::string_view bytes) {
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
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string valueText(float value) {
    return valueText(static_cast<double>(value));
}

std::string valueText(const char* text) {
    return text == nullptr ? "null" : quoteText(text);
}

std::string valueText(char* text) {
    return valueText(static_cast<const char*>(text));
}

std::string pointerText(const void* pointer) {
    if (pointer == nullptr) {
        return "null";
    }
    char text[24];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

}  // namespace zarurireruda
