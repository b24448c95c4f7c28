/*
 * Reads single members by key: the two strict readers share present() and wrongKind(), while
 * textAt() looks the key up itself, so that a wrong kind ends in none instead of an exception.
 */
#include "app/json_field.h"

#include <stdexcept>
#include <string>

#include "engine/json_read.h"
#include "engine/kessal_json.h"

namespace {

// The pointer leads into `object` and holds only while that object lives unchanged. A value that
// is no object counts as having no members.
const KessalJson* present(const KessalJson& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongKind(const char* key, const char* kind) {
    throw std::runtime_error(std::string("\"") + key + "\" is not " + kind);
}

}  // namespace

namespace json_field {

std::optional<QString> optionalString(const KessalJson& object, const char* key) {
    const KessalJson* value = present(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "a string");
    }
    return QString::fromStdString(value->get_ref<const std::string&>());
}

std::optional<std::int64_t> optionalInteger(const KessalJson& object, const char* key) {
    const KessalJson* value = present(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // 3.0 is parsed as a floating-point number and refused, while an unsigned value above the
    // int64 range still passes here.
    if (!value->is_number_integer()) {
        wrongKind(key, "an integer");
    }
    return json_read::toInt64(*value);
}

std::optional<QString> textAt(const KessalJson& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace json_field
