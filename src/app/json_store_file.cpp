/*
 * Reads and replaces one JSON file, with two flags that carry the outcome of a read into the
 * writes after it. A damaged file sets m_keepAside, which is handed to the writer along with the
 * new bytes; one that cannot be opened sets m_unreadable, which makes pathToWrite() refuse. Both
 * ways of writing start with pathToWrite() and give dumped bytes to store_file_writer, and read()
 * asks that same writer for unwritten bytes before it turns to the disk.
 */
#include "app/json_store_file.h"

#include <QDebug>

#include "app/storage_notices.h"
#include "app/store_file_writer.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"

namespace {

// Invalid UTF-8 in a string is replaced in the output; the strict handler would throw a JSON
// exception, which callers that catch StorageError would let through.
QByteArray dumped(const JsonStoreFile::Json& value, int indent) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, JsonStoreFile::Json::error_handler_t::replace));
}

// Where the store's file is, also when the root cannot be had; its name alone without a documents folder.
QString placeOfFile(const QString& name) {
    try {
        return ZozizadivoStorage::rootPath() + "/" + name;
    } catch (const StorageError&) {
        return name;
    }
}

}  // namespace

JsonStoreFile::JsonStoreFile(QString name) : m_name(std::move(name)) {}

JsonStoreFile::ReadResult JsonStoreFile::read(Json& object) {
    QString path;
    try {
        // Without a path the flags of the last read stay, so a file found unreadable before is
        // still not written over.
        path = ZozizadivoStorage::file(m_name);
    } catch (const StorageError&) {
        return ReadResult::Unavailable;
    }
    SaveFolderFiles& files = ZozizadivoStorage::files();
    m_keepAside = false;
    m_unreadable = false;
    std::optional<QByteArray> bytes = store_file_writer::unwritten(path);
    if (!bytes) {
        if (files.kind(path) == SaveFolderFiles::Kind::None) {
            return ReadResult::Missing;
        }
        SaveFolderFiles::Read read = files.read(path, kMaxBytes);
        // Tested before the general case below, because a file that cannot be opened may be whole
        // and must not be marked for keep-aside.
        if (read.failure == SaveFolderFiles::ReadFailure::CannotOpen) {
            const QString text = "Cannot read \"" + path + "\": " + read.reason + "; it stays as it is this run";
            qWarning().noquote() << "ZozizadivoStorage:" << text;
            storage_notices::failed(path, text);
            m_unreadable = true;
            return ReadResult::Unreadable;
        }
        if (!read.bytes) {
            const QString text = "Cannot read \"" + path + "\": " + read.reason + "; it is kept aside as damaged";
            qWarning().noquote() << "ZozizadivoStorage:" << text;
            storage_notices::failed(path, text);
            m_keepAside = true;
            return ReadResult::Corrupt;
        }
        bytes = std::move(read.bytes);
    }
    Json parsed = kessal_json::parseOrDiscarded(*bytes);
    if (parsed.is_discarded() || !parsed.is_object()) {
        qWarning().noquote() << "ZozizadivoStorage: cannot read" << path << "; it is kept aside before the next write";
        m_keepAside = true;
        return ReadResult::Corrupt;
    }
    // Assigned only here, after every check, so the caller's value survives a failed read.
    object = std::move(parsed);
    return ReadResult::Read;
}

QString JsonStoreFile::pathToWrite() const {
    QString path;
    try {
        path = ZozizadivoStorage::file(m_name);
    } catch (const StorageError& error) {
        // Keyed by the file's path, as its writes are, so that after a write that succeeds a failure is said again.
        storage_notices::failed(placeOfFile(m_name), error.message());
        throw;
    }
    if (m_unreadable) {
        const QString text = "Cannot write \"" + path + "\": it could not be read, so it is not written over";
        storage_notices::failed(path, text);
        throw StorageError(text, path);
    }
    return path;
}

void JsonStoreFile::write(const Json& value, int indent) {
    const QString path = pathToWrite();
    store_file_writer::replace(ZozizadivoStorage::files(), ZozizadivoStorage::root(), path, dumped(value, indent),
                               m_keepAside);
}

QFuture<void> JsonStoreFile::writeInBackground(const Json& value, int indent, const QString& logName) {
    const QString path = pathToWrite();
    store_file_writer::Job job{
        ZozizadivoStorage::sharedFiles(), ZozizadivoStorage::root(), path, dumped(value, indent), m_keepAside, logName};
    // The job now carries the mark; left set, it would make the next save keep aside the good file
    // this one writes. An exception from pathToWrite() skips this line, so the mark waits for a
    // later write.
    m_keepAside = false;
    return store_file_writer::queue(std::move(job));
}
