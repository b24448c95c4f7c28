/*
 * Passes a store's reads and writes on to its JsonStoreFile, logging under the concrete class's
 * name. The writers differ in how a failure reaches the caller: an exception, a false, or a future
 * that is already complete. No read or write raises the revision; a store calls raiseRevision()
 * itself.
 */
#include "app/json_store.h"

#include "base/kessal_json.h"

#include <QDebug>

JsonStore::JsonStore(StoreFile file, QObject* parent) : QObject(parent), m_file(storeFileName(file)) {}

JsonStore::ReadResult JsonStore::readDecoded(const std::function<void(const Json& object, bool* damaged)>& decode) {
    Json object;
    const ReadResult result = m_file.read(object);
    if (result == ReadResult::Read) {
        bool damaged = false;
        decode(object, &damaged);
        // Must follow the read, which clears the keep-aside mark left by an earlier one.
        if (damaged) {
            keepAsideBeforeNextWrite();
        }
    }
    return result;
}

void JsonStore::keepAsideBeforeNextWrite() {
    qWarning().noquote() << QString::fromLatin1(metaObject()->className()) + ": part of" << fileName()
                         << "cannot be read; the file is kept aside before the next write";
    m_file.keepAsideBeforeNextWrite();
}

void JsonStore::writeFile(const Json& value, int indent) {
    m_file.write(value, indent);
}

bool JsonStore::writeFileOrLog(const Json& value, int indent) {
    try {
        m_file.write(value, indent);
        return true;
    } catch (const StorageError& error) {
        qWarning().noquote() << QString::fromLatin1(metaObject()->className()) + ":" << error.message();
        return false;
    }
}

QFuture<void> JsonStore::writeFileInBackground(const Json& value, int indent) {
    const QString logName = QString::fromLatin1(metaObject()->className());
    // Catches what is thrown before the value is queued; a failure of the queued write itself
    // comes later and is not seen here.
    try {
        return m_file.writeInBackground(value, indent, logName);
    } catch (const StorageError& error) {
        qWarning().noquote() << logName + ":" << error.message();
        return QtFuture::makeReadyFuture();
    }
}

void JsonStore::raiseRevision() {
    // Raised before the signal, so a listener that asks revision() sees the number it was sent.
    ++m_revision;
    emit changed(m_revision);
}

#include "moc_json_store.cpp"
