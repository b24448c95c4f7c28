#pragma once

#include <QFuture>
#include <QString>

#include <nlohmann/json_fwd.hpp>

// The JSON file of one store in the save-folder root. A file that exists but cannot be read, is not JSON or is
// not a JSON object is renamed aside (name + ".corrupt-<time>") before the next write replaces it, so no user
// data is lost silently. UI thread only.
class JsonStoreFile {
public:
    using Json = nlohmann::ordered_json;

    enum class ReadResult {
        Missing,      // there is no file
        Unavailable,  // the save folder cannot be had
        Corrupt,      // unreadable, not JSON, or not an object; kept aside before the next write
        Read,
    };

    explicit JsonStoreFile(QString name);

    const QString& name() const { return m_name; }
    // The file's object into `object` (left as it was unless the result is Read); while a write in the background
    // is waiting or running, the value queued last.
    ReadResult read(Json& object);
    // The object just read was usable only in part: keep the file aside before the next write, as a corrupt one.
    void keepAsideBeforeNextWrite() { m_keepAside = true; }
    // Writes the value whole and atomically, flushed to disk; compact unless an indent is given. Throws
    // StorageError when the save folder cannot be had, a damaged file cannot be kept aside, or the write fails.
    void write(const Json& value, int indent = -1);
    // Queues the same write off the UI thread (store_file_writer::queue: one write at a time per file, the latest
    // value winning); a failure is logged under `logName`. Throws StorageError when the save folder cannot be had.
    // No synchronous write of the file may run while one of these is pending.
    QFuture<void> writeInBackground(const Json& value, int indent, const QString& logName);

private:
    QString m_name;
    bool m_keepAside = false;
};
