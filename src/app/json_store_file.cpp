#include "app/json_store_file.h"

#include <QDebug>

#include "app/store_file_writer.h"
#include "app/zozizadivo_storage.h"
#include "engine/kessal_json.h"

namespace {

QByteArray dumped(const JsonStoreFile::Json& value, int indent) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, JsonStoreFile::Json::error_handler_t::replace));
}

}  // namespace

JsonStoreFile::JsonStoreFile(QString name) : m_name(std::move(name)) {}

JsonStoreFile::ReadResult JsonStoreFile::read(Json& object) {
    QString path;
    try {
        path = ZozizadivoStorage::file(m_name);
    } catch (const StorageError&) {
        return ReadResult::Unavailable;
    }
    SaveFolderFiles& files = ZozizadivoStorage::files();
    m_keepAside = false;
    std::optional<QByteArray> bytes = store_file_writer::unwritten(path);
    if (!bytes) {
        if (files.kind(path) == SaveFolderFiles::Kind::None) {
            return ReadResult::Missing;
        }
        bytes = files.readFile(path);
    }
    Json parsed = bytes ? kessal_json::parseOrDiscarded(*bytes) : Json(Json::value_t::discarded);
    if (parsed.is_discarded() || !parsed.is_object()) {
        qWarning().noquote() << "ZozizadivoStorage: cannot read" << path << "; it is kept aside before the next write";
        m_keepAside = true;
        return ReadResult::Corrupt;
    }
    object = std::move(parsed);
    return ReadResult::Read;
}

void JsonStoreFile::write(const Json& value, int indent) {
    store_file_writer::replace(ZozizadivoStorage::files(), ZozizadivoStorage::file(m_name), dumped(value, indent),
                               m_keepAside);
}

QFuture<void> JsonStoreFile::writeInBackground(const Json& value, int indent, const QString& logName) {
    store_file_writer::Job job{ZozizadivoStorage::sharedFiles(), ZozizadivoStorage::file(m_name), dumped(value, indent),
                               m_keepAside, logName};
    m_keepAside = false;
    return store_file_writer::queue(std::move(job));
}
