#pragma once

#include <functional>

#include <QFuture>
#include <QObject>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include "app/json_store_file.h"
#include "app/storage_error.h"
#include "app/store_files.h"

// The base of every JSON store in the save-folder root. It owns the store's file (read result, keep-aside of a
// damaged or partly read file, whole and atomic write) and the one change signal with its revision. A store keeps
// its value in a plain struct with fromJson/toJson, and decides what a load takes, when the revision goes up and
// what a failed write does. Parsing and dumping stay in the store's .cpp. UI thread only.
class JsonStore : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using ReadResult = JsonStoreFile::ReadResult;

    const QString& fileName() const { return m_file.name(); }
    // +1 on every change the store announces.
    quint64 revision() const { return m_revision; }

signals:
    void changed(quint64 revision);

protected:
    explicit JsonStore(StoreFile file, QObject* parent = nullptr);

    // Reads the file and, when it was read, decodes its object with `decode`, which sets its flag when the object
    // was usable only in part; such a file is kept aside before the next write.
    ReadResult readDecoded(const std::function<void(const Json& object, bool* damaged)>& decode);
    // The object just read was usable only in part: logs it, and the file is kept aside before the next write.
    void keepAsideBeforeNextWrite();
    // Writes the value whole and atomically, compact unless an indent is given. Throws StorageError when the save
    // folder cannot be had, the file could not be read (it is not written over), a damaged file cannot be kept
    // aside, the path leads out of the save folder through a link, or the write fails. Every failure is also told
    // to the user once (storage_notices).
    void writeFile(const Json& value, int indent = -1);
    // writeFile(), with a failure logged under the store's class name instead of thrown; false then.
    bool writeFileOrLog(const Json& value, int indent = -1);
    // The same write off the UI thread, one at a time per file with the latest value winning, so overlapping
    // saves leave the file whole with the last value; reads of the file see that value at once. A failure is
    // logged under the store's class name and told to the user once. The future completes once this value, or a later
    // one, was written or failed to be. No synchronous write of the file may run while one of these is pending.
    QFuture<void> writeFileInBackground(const Json& value, int indent = -1);
    // Raises the revision and tells changed().
    void raiseRevision();

private:
    JsonStoreFile m_file;
    quint64 m_revision = 0;
};
