/*
 * Moves whole JSON objects between files and memory through the app's storage layer. Reading
 * reports failure as a state and touches the caller's object only on success, while writing and
 * folder creation throw a StorageError that carries the path.
 */
#include "ai/chat_json_file.h"

#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "engine/kessal_json.h"

namespace chat_json_file {

ReadState readObject(const QString& path, KessalJson& object) {
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (files.kind(path) == SaveFolderFiles::Kind::None) {
        return ReadState::Missing;
    }
    const std::optional<QByteArray> bytes = files.readFile(path);
    KessalJson parsed = bytes ? kessal_json::parseOrDiscarded(*bytes) : KessalJson(KessalJson::value_t::discarded);
    // Bytes that could not be read and text that does not parse both arrive here as a discarded
    // value; a valid array or number at the top counts as Damaged too.
    if (parsed.is_discarded() || !parsed.is_object()) {
        return ReadState::Damaged;
    }
    object = std::move(parsed);
    return ReadState::Read;
}

// Drops the read state: Missing and Damaged both leave the empty object in place.
KessalJson readObjectOrEmpty(const QString& path) {
    KessalJson object = KessalJson::object();
    readObject(path, object);
    return object;
}

void write(const QString& path, const KessalJson& value, int indent) {
    // With the replace handler, invalid UTF-8 becomes U+FFFD instead of making dump() throw.
    const std::string text = value.dump(indent, ' ', false, KessalJson::error_handler_t::replace);
    if (!ZozizadivoStorage::files().writeFile(path, QByteArray::fromStdString(text))) {
        throw StorageError("Cannot write \"" + path + "\"", path);
    }
}

QString makeFolder(const QString& folder) {
    if (!ZozizadivoStorage::files().makePath(folder)) {
        throw StorageError("Cannot create the folder \"" + folder + "\"", folder);
    }
    return folder;
}

}  // namespace chat_json_file
