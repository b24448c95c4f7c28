/*
 * Replaces whole files, directly or on a shared thread pool with at most one drain per path.
 * queue() puts a job into its path's FileQueue and starts a drain if none runs; drain() takes jobs
 * out until the slot is empty. The mutex guards the map but is released during a write, so queue()
 * and unwritten() do not wait for the disk. The keepAside flag goes from the job through replace()
 * and back into the FileQueue, so a failed rename is remembered for the next job.
 */
#include "app/store_file_writer.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include "app/save_folder_files.h"
#include "app/storage_error.h"
#include "app/storage_notices.h"
#include "app/zozizadivo_storage.h"

namespace store_file_writer {
namespace {

using Promise = std::shared_ptr<QPromise<void>>;

// The job waiting for a path, with the futures of every job it replaced.
struct Waiting {
    Job job;
    std::vector<Promise> promises;
};

struct FileQueue {
    bool running = false;
    std::optional<Waiting> waiting;
    // The bytes queued last, until the runner stops.
    QByteArray latest;
    // A damaged file is still on disk: a rename aside failed.
    bool keepAside = false;
};

struct Writes {
    std::mutex mutex;
    std::map<QString, FileQueue> files;
    // Declared last, so it is destroyed first: its destructor waits for the running writes.
    QThreadPool pool;
};

Writes& writes() {
    static Writes state;
    return state;
}

// A free name beside the file for its damaged copy.
QString asidePath(const QString& path, const SaveFolderFiles& files) {
    const QString base = path + ".corrupt-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString aside = base;
    // Copies made within one second share a time stamp: the second gets "-1" at its end, the third
    // "-2".
    for (int n = 1; files.kind(aside) != SaveFolderFiles::Kind::None; ++n) {
        aside = base + "-" + QString::number(n);
    }
    return aside;
}

// On a worker: writes the waiting jobs of the path one after another until none waits.
void drain(const QString& path) {
    Writes& state = writes();
    for (;;) {
        Waiting next;
        bool keepAside = false;
        {
            const std::lock_guard lock(state.mutex);
            FileQueue& file = state.files[path];
            // Checked under the lock that queue() takes, so a new job is either found here or sees
            // `running` false and starts a runner. An entry with keepAside still set outlives the
            // runner.
            if (!file.waiting) {
                file.running = false;
                if (!file.keepAside) {
                    state.files.erase(path);
                }
                return;
            }
            next = std::move(*file.waiting);
            file.waiting.reset();
            keepAside = file.keepAside || next.job.keepAside;
        }
        try {
            replace(*next.job.files, next.job.root, path, next.job.bytes, keepAside);
        } catch (const StorageError& error) {
            qWarning().noquote() << next.job.logName + ":" << error.message();
        }
        {
            const std::lock_guard lock(state.mutex);
            // Stored after a failure too: it is still true if the rename failed, but false if only
            // the write did.
            state.files[path].keepAside = keepAside;
        }
        // Waiters are released on failure as well, and outside the lock, so a continuation may
        // call queue() again.
        for (const Promise& promise : next.promises) {
            promise->finish();
        }
    }
}

}  // namespace

void replace(SaveFolderFiles& files, const QString& root, const QString& path, const QByteArray& bytes,
             bool& keepAside) {
    try {
        if (keepAside && files.kind(path) != SaveFolderFiles::Kind::None) {
            const QString aside = asidePath(path, files);
            if (!files.rename(path, aside)) {
                throw StorageError("Cannot keep the damaged file \"" + path + "\" aside", path);
            }
            qWarning().noquote() << "ZozizadivoStorage: kept the damaged" << path << "as" << aside;
        }
        // Cleared before the write, because the damaged file has already been moved; a retry after
        // a failed write has nothing more to set aside.
        keepAside = false;
        ZozizadivoStorage::writeInside(files, root, path, bytes);
    } catch (const StorageError& error) {
        storage_notices::failed(path, error.message());
        throw;
    }
    storage_notices::succeeded(path);
}

QFuture<void> queue(Job job) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    const QString path = job.path;
    Writes& state = writes();
    bool startRunner = false;
    {
        const std::lock_guard lock(state.mutex);
        FileQueue& file = state.files[path];
        file.latest = job.bytes;
        std::vector<Promise> promises;
        // With A being written and B waiting, a new C takes B's slot along with B's promise and
        // damage flag. Both futures then finish after C's write.
        if (file.waiting) {
            promises = std::move(file.waiting->promises);
            job.keepAside = job.keepAside || file.waiting->job.keepAside;
        }
        promises.push_back(std::move(promise));
        file.waiting = Waiting{std::move(job), std::move(promises)};
        startRunner = !file.running;
        file.running = true;
    }
    if (startRunner) {
        state.pool.start([path] { drain(path); });
    }
    return future;
}

std::optional<QByteArray> unwritten(const QString& path) {
    Writes& state = writes();
    const std::lock_guard lock(state.mutex);
    const auto found = state.files.find(path);
    // An entry kept only for keepAside has no runner, and its `latest` is no longer pending.
    if (found == state.files.end() || !found->second.running) {
        return std::nullopt;
    }
    return found->second.latest;
}

bool waitUntilIdle(std::chrono::milliseconds limit) {
    return writes().pool.waitForDone(static_cast<int>(limit.count()));
}

}  // namespace store_file_writer
