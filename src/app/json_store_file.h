#pragma once

#include <QFuture>
#include <QString>

#include <nlohmann/json_fwd.hpp>

// The JSON file of one store in the save-folder root. A file that is not JSON, not a JSON object, not a regular
// file or larger than kMaxBytes is renamed aside (name + ".corrupt-<time>") before the next write replaces it, so
// no user data is lost silently. A file that cannot be opened is not damaged: it is left alone and not written over
// until a later read opens it. Failures to read (other than bad JSON) and to write are told to the user once
// (storage_notices). UI thread only.
class JsonStoreFile {
public:
    using Json = nlohmann::ordered_json;

    enum class ReadResult {
        Missing,      // there is no file
        Unavailable,  // the save folder cannot be had
        Unreadable,   // the file cannot be opened or read; left alone, and not written over
        Corrupt,      // not JSON, not an object, not a regular file or too large; kept aside before the next write
        Read,
    };
    // Far above any store's real file; a larger one is refused as damaged.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    explicit JsonStoreFile(QString name);

    const QString& name() const { return m_name; }
    // The file's object into `object` (left as it was unless the result is Read); while a write in the background
    // is waiting or running, the value queued last.
    ReadResult read(Json& object);
    // The object just read was usable only in part: keep the file aside before the next write, as a corrupt one.
    void keepAsideBeforeNextWrite() { m_keepAside = true; }
    // Writes the value whole and atomically, flushed to disk; compact unless an indent is given. Throws
    // StorageError when the save folder cannot be had, the file was Unreadable at the last read, a damaged file
    // cannot be kept aside, the path leads out of the save folder, or the write fails.
    void write(const Json& value, int indent = -1);
    // Queues the same write off the UI thread (store_file_writer::queue: one write at a time per file, the latest
    // value winning); a failure is logged under `logName`. Throws StorageError when the save folder cannot be had
    // or the file was Unreadable at the last read.
    // No synchronous write of the file may run while one of these is pending.
    QFuture<void> writeInBackground(const Json& value, int indent, const QString& logName);

private:
    // The file's path; throws StorageError (told to the user) when the save folder cannot be had or the file is
    // not to be written over.
    QString pathToWrite() const;

    QString m_name;
    bool m_keepAside = false;
    bool m_unreadable = false;
};
