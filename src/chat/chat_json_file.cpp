/*
 * Reads JSON objects through the save folder's file layer and writes them back as text. Both
 * readers fall back to an empty object, but readPrevious() throws when the bytes of an existing
 * file cannot be had. A large member can be serialised ahead with dumped() and spliced in by the
 * second write(), whose text matches the compact first one because both go through dumpText().
 */
#include "chat/chat_json_file.h"

#include <iterator>
#include <string>
#include <utility>

#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"

namespace chat_json_file {

KessalJson readObject(const QString& path) {
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (files.kind(path) == SaveFolderFiles::Kind::None) {
        return KessalJson::object();
    }
    const std::optional<QByteArray> bytes = files.readFile(path);
    // Missing bytes become a discarded value, so a failed read and bad JSON leave by the same
    // fallback.
    KessalJson parsed = bytes ? kessal_json::parseOrDiscarded(*bytes) : KessalJson(KessalJson::value_t::discarded);
    return !parsed.is_discarded() && parsed.is_object() ? std::move(parsed) : KessalJson::object();
}

KessalJson readPrevious(const QString& path) {
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (files.kind(path) == SaveFolderFiles::Kind::None) {
        return KessalJson::object();
    }
    const SaveFolderFiles::Read read = files.read(path);
    if (!read.bytes) {
        throw StorageError("Cannot read \"" + path + "\": " + read.reason, path);
    }
    KessalJson parsed = kessal_json::parseOrDiscarded(*read.bytes);
    return !parsed.is_discarded() && parsed.is_object() ? std::move(parsed) : KessalJson::object();
}

namespace {

std::string dumpText(const KessalJson& value, int indent = -1) {
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw and
    // stop the write.
    return value.dump(indent, ' ', false, KessalJson::error_handler_t::replace);
}

}  // namespace

void write(const QString& path, const KessalJson& value, int indent) {
    ZozizadivoStorage::writeFile(path, QByteArray::fromStdString(dumpText(value, indent)));
}

Dumped dumped(const KessalJson& value) {
    return {dumpText(value)};
}

void write(const QString& path, const KessalJson& object, const char* key, const Dumped& member) {
    // The object's compact dump, member by member, with the dumped one copied in its place.
    QByteArray text;
    // The spare 1024 bytes are for the other members; larger ones only make the buffer grow.
    text.reserve(static_cast<qsizetype>(member.text.size()) + 1024);
    const auto append = [&text](const std::string& part) { text.append(part.data(), std::ssize(part)); };
    text += '{';
    for (auto item = object.begin(); item != object.end(); ++item) {
        if (item != object.begin()) {
            text += ',';
        }
        // The key is dumped as a JSON string so that quotes and backslashes in it are escaped.
        append(dumpText(KessalJson(item.key())));
        text += ':';
        // The object must already hold the key: a member under a key it lacks is never reached
        // here and not written.
        if (item.key() == key) {
            append(member.text);
        } else {
            append(dumpText(item.value()));
        }
    }
    text += '}';
    ZozizadivoStorage::writeFile(path, text);
}

}  // namespace chat_json_file
