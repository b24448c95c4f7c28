#pragma once

#include <memory>

#include <QString>

class QLockFile;

// One running app per save folder: the lock file ".zozizadivo.lock" in the folder, held for the life of this
// object. A lock left by a process that no longer runs is taken over.
class SaveFolderLock {
public:
    enum class Outcome {
        // This process holds the folder.
        held,
        // Another running app holds it; nothing in the folder may be touched.
        heldElsewhere,
        // The lock file cannot be made (a folder that refuses writes); the stores will say why.
        unavailable,
    };

    explicit SaveFolderLock(const QString& folder);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Creates the folder when missing (nothing else in it is touched) and tries the lock once, without waiting.
    Outcome claim();
    QString lockFilePath() const;

    // What a second start tells the user.
    static QString alreadyRunningText(const QString& folder);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
