#include "chat/chat_json_file.h"

#include <utility>

#include "app/zozizadivo_storage.h"
#include "engine/kessal_json.h"

namespace chat_json_file {

KessalJson readObject(const QString& path) {
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (files.kind(path) == SaveFolderFiles::Kind::None) {
        return KessalJson::object();
    }
    const std::optional<QByteArray> bytes = files.readFile(path);
    KessalJson parsed = bytes ? kessal_json::parseOrDiscarded(*bytes) : KessalJson(KessalJson::value_t::discarded);
    return !parsed.is_discarded() && parsed.is_object() ? std::move(parsed) : KessalJson::object();
}

void write(const QString& path, const KessalJson& value, int indent) {
    const std::string text = value.dump(indent, ' ', false, KessalJson::error_handler_t::replace);
    ZozizadivoStorage::writeFile(path, QByteArray::fromStdString(text));
}

}  // namespace chat_json_file
