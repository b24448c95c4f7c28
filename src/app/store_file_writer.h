#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QFuture>
#include <QString>

class SaveFolderFiles;

// Writing a store's file whole, and writing it off the UI thread with one writer per file.
namespace store_file_writer {

// Renames the file aside first when `keepAside` is set and a file is there (as "<path>.corrupt-<time>", a free
// name), then writes the bytes whole and atomically. `keepAside` is cleared once nothing is left to keep aside.
// Throws StorageError when the rename or the write fails, or the path leads out of the save folder `root` through
// a link; a file that could not be renamed aside is not overwritten. A failure is told to the user
// (storage_notices), a success clears that.
void replace(SaveFolderFiles& files, const QString& root, const QString& path, const QByteArray& bytes,
             bool& keepAside);

struct Job {
    std::shared_ptr<SaveFolderFiles> files;
    // The save folder, settled on the UI thread.
    QString root;
    QString path;
    QByteArray bytes;
    // The file on disk is damaged and is kept aside before it is replaced.
    bool keepAside = false;
    // Who logs a failure ("PlanetViewStore").
    QString logName;
};

// Queues the job on a worker. Writes of one path run one at a time and the latest bytes win: a job queued while
// another is being written replaces any job still waiting, so the file ends whole with the bytes queued last.
// A damaged file still to be kept aside stays so until a rename succeeds. A failure is logged as
// "<logName>: <message>". The future completes when these bytes, or bytes queued after them, were written or
// failed to be.
QFuture<void> queue(Job job);

// The bytes queued last for the path while a write of it is waiting or running; none otherwise.
std::optional<QByteArray> unwritten(const QString& path);

// Blocks until no write is waiting or running, at most `limit`; false when the limit came first. For the end of
// the run and for tests, never for the UI's own work.
bool waitUntilIdle(std::chrono::milliseconds limit);

}  // namespace store_file_writer
