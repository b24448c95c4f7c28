/*
 * Claims a save folder through a QLockFile that becomes a member only once it is acquired, so an
 * object without the lock holds nothing open.
 */
#include "app/save_folder_lock.h"

#include <QDir>
#include <QLockFile>

SaveFolderLock::SaveFolderLock(const QString& folder) : m_folder(folder) {}

// Defined here because QLockFile is only declared in the header; destroying a held QLockFile
// releases the lock.
SaveFolderLock::~SaveFolderLock() = default;

QString SaveFolderLock::lockFilePath() const {
    return m_folder + "/.zozizadivo.lock";
}

SaveFolderLock::Outcome SaveFolderLock::claim() {
    if (!QDir().mkpath(m_folder)) {
        return Outcome::unavailable;
    }
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a lock whose process is gone is stale; a running app keeps its lock however long it runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return Outcome::held;
    }
    // LockFailedError means another process has the lock; other errors, such as missing write
    // permission, count as unavailable.
    return lock->error() == QLockFile::LockFailedError ? Outcome::heldElsewhere : Outcome::unavailable;
}

QString SaveFolderLock::alreadyRunningText(const QString& folder) {
    return QStringLiteral(
               "ZoziZadivo is already running with the save folder %1. Use the window that is open, or "
               "quit it before starting ZoziZadivo again.")
        .arg(QDir::toNativeSeparators(folder));
}
