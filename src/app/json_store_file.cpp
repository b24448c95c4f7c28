#include "app/json_store_file.h"

#include <QDateTime>
#include <QDebug>

#include "app/zozizadivo_storage.h"
#include "engine/kessal_json.h"

namespace {

// A free name beside the file for its damaged copy.
QString asidePath(const QString& path, const SaveFolderFiles& files) {
    const QString base = path + ".corrupt-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString aside = base;
    for (int n = 1; files.kind(aside) != SaveFolderFiles::Kind::None; ++n) {
        aside = base + "-" + QString::number(n);
    }
    return aside;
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
    if (files.kind(path) == SaveFolderFiles::Kind::None) {
        return ReadResult::Missing;
    }
    const std::optional<QByteArray> bytes = files.readFile(path);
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
    const QString path = ZozizadivoStorage::file(m_name);
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (m_keepAside && files.kind(path) != SaveFolderFiles::Kind::None) {
        const QString aside = asidePath(path, files);
        if (!files.rename(path, aside)) {
            throw StorageError("Cannot keep the damaged file \"" + path + "\" aside", path);
        }
        qWarning().noquote() << "ZozizadivoStorage: kept the damaged" << path << "as" << aside;
    }
    m_keepAside = false;
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    if (!files.writeFile(path, QByteArray::fromStdString(text))) {
        throw StorageError("Cannot write \"" + path + "\"", path);
    }
}
