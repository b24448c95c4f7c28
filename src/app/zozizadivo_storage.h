#pragma once

#include <memory>

#include <QString>

#include "app/save_folder_files.h"
#include "app/storage_error.h"

// The save folder "<documents>/zozizadivo" with its subfolders and the files of the stores. The first root()
// of a run finds or creates the folder, proves an existing one writable with the probe ".write_probe", removes
// the temporaries that a killed save left beside a store's file (only names of store_files.h), and moves the
// data of the older layout (folders directly in the documents folder) into it; later calls get the same root. Paths are
// joined with "/" on every platform. Any thread: the root is found under a lock, so a background save that asks for
// it while the UI thread does finds it once.
//
// Every operation throws StorageError when the root cannot be had (no documents folder, a root that cannot
// be created, an existing root that refuses writes); a failed attempt is not kept, so the next call tries again.
class ZozizadivoStorage {
public:
    ZozizadivoStorage() = delete;

    static QString root();
    // The path root() opens, found the same way; nothing is created, probed or moved.
    static QString rootPath();
    // The user's documents folder, which holds the save folder (the test hook's documents folder while one is set);
    // empty when there is none. Nothing is created.
    static QString documentsFolder();
    // root + "/" + name, created with its parents when missing. The name must be one safe name.
    // Makes the folder with its missing parents and returns it; a missing folder that a link would place outside
    // the save folder is not made (nothing is written there either). Throws StorageError.
    static QString makeFolder(const QString& folder);
    static QString subdir(const QString& name);
    static QString modelsDir();
    static QString charactersDir();
    static QString scenesDir();
    static QString dataDir();
    // dataDir() + "/animations", created with its parents when missing.
    static QString animationsDir();
    // root + "/" + name; nothing is created or read. The name must be one safe name.
    static QString file(const QString& name);

    // Writes the file whole and atomically through `files`. Throws StorageError naming the file and the reason when
    // the write fails or the path leads out of the save folder `root` through a link (the old file stays).
    static void writeInside(SaveFolderFiles& files, const QString& root, const QString& path, const QByteArray& bytes);
    // The same in this run's root and file layer.
    static void writeFile(const QString& path, const QByteArray& bytes);

    // The file layer in use (the local disk unless a test replaced it).
    static SaveFolderFiles& files();
    // The same, for work that outlives the call (writes off the UI thread).
    static std::shared_ptr<SaveFolderFiles> sharedFiles();

    // Test hooks; each forgets the memoised root. The root becomes the given folder; the legacy layout is
    // read from the given documents folder, and without one there is nothing to migrate. An empty root
    // restores the documents folder of the platform.
    static void setRootForTesting(const QString& root, const QString& documents = QString());
    // Null restores the local disk.
    static void setFilesForTesting(std::shared_ptr<SaveFolderFiles> files);
};
