#include "app/zozizadivo_storage.h"

#include <algorithm>
#include <optional>

#include <QDebug>
#include <QStandardPaths>

#include "app/legacy_layout_migration.h"
#include "app/safe_file_name.h"
#include "app/store_files.h"

namespace {

struct StorageState {
    std::optional<QString> root;
    QString rootOverride;
    QString documentsOverride;
    std::shared_ptr<SaveFolderFiles> files = std::make_shared<SaveFolderFiles>();
};

StorageState& state() {
    static StorageState storage;
    return storage;
}

// Writes "ok" to the probe file, flushed to disk, then deletes it.
bool canWriteDir(SaveFolderFiles& files, const QString& folder) {
    const QString probe = folder + "/.write_probe";
    const bool written = files.writeFile(probe, "ok");
    const bool removed = written && files.removeFile(probe);
    return written && removed;
}

void ensureWritableDir(SaveFolderFiles& files, const QString& folder) {
    if (files.isDir(folder)) {
        if (!canWriteDir(files, folder)) {
            throw StorageError("Zozizadivo save folder is not writable. Run: sudo chown -R $USER \"" + folder + "\"",
                               folder);
        }
        return;
    }
    if (!files.makePath(folder)) {
        throw StorageError("Zozizadivo save folder cannot be created: \"" + folder + "\"", folder);
    }
}

// QSaveFile writes "<name>.XXXXXX" beside the file, the six X replaced by letters A-Z and a-z, and renames it over
// the file at commit; a run killed in between leaves that temporary behind.
bool isStoreTemporary(const QString& entry) {
    constexpr qsizetype suffixLength = 6;
    for (const char* name : kStoreFileNames) {
        const QString prefix = QString::fromLatin1(name) + '.';
        if (entry.size() != prefix.size() + suffixLength || !entry.startsWith(prefix)) {
            continue;
        }
        const QStringView suffix = QStringView(entry).last(suffixLength);
        return std::all_of(suffix.begin(), suffix.end(),
                           [](QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    }
    return false;
}

// Removes the stale temporaries of the stores' files in the root; nothing else is touched.
void removeStaleTemporaries(SaveFolderFiles& files, const QString& root) {
    const std::optional<QStringList> entries = files.list(root);
    if (!entries) {
        return;
    }
    for (const QString& entry : *entries) {
        const QString path = root + "/" + entry;
        if (!isStoreTemporary(entry) || files.kind(path) != SaveFolderFiles::Kind::File) {
            continue;
        }
        if (files.removeFile(path)) {
            qInfo().noquote() << "ZozizadivoStorage: removed the stale temporary" << path;
        } else {
            qWarning().noquote() << "ZozizadivoStorage: cannot remove the stale temporary" << path;
        }
    }
}

QString ensureRoot() {
    StorageState& storage = state();
    QString documents;
    QString root;
    if (!storage.rootOverride.isEmpty()) {
        root = storage.rootOverride;
        documents = storage.documentsOverride;
    } else {
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) {
            throw StorageError("The documents folder is not available", QString());
        }
        root = documents + "/" + "zozizadivo";
    }
    ensureWritableDir(*storage.files, root);
    removeStaleTemporaries(*storage.files, root);
    if (!LegacyLayoutMigration(*storage.files, root, documents).run()) {
        qWarning() << "ZozizadivoStorage: the legacy layout migration stopped; it goes on at the next start";
    }
    return root;
}

QString checkedName(const QString& name) {
    if (!isSafeFileName(name)) {
        throw StorageError("Not a single file name: \"" + name + "\"", name);
    }
    return name;
}

}  // namespace

QString ZozizadivoStorage::root() {
    StorageState& storage = state();
    if (!storage.root) {
        storage.root = ensureRoot();
    }
    return *storage.root;
}

QString ZozizadivoStorage::subdir(const QString& name) {
    const QString folder = root() + "/" + checkedName(name);
    if (!files().makePath(folder)) {
        throw StorageError("Cannot create the folder \"" + folder + "\"", folder);
    }
    return folder;
}

QString ZozizadivoStorage::modelsDir() {
    return subdir("models");
}

QString ZozizadivoStorage::charactersDir() {
    return subdir("characters");
}

QString ZozizadivoStorage::scenesDir() {
    return subdir("scenes");
}

QString ZozizadivoStorage::dataDir() {
    return subdir("data");
}

QString ZozizadivoStorage::animationsDir() {
    const QString folder = dataDir() + "/animations";
    if (!files().makePath(folder)) {
        throw StorageError("Cannot create the folder \"" + folder + "\"", folder);
    }
    return folder;
}

QString ZozizadivoStorage::file(const QString& name) {
    return root() + "/" + checkedName(name);
}

SaveFolderFiles& ZozizadivoStorage::files() {
    return *state().files;
}

std::shared_ptr<SaveFolderFiles> ZozizadivoStorage::sharedFiles() {
    return state().files;
}

void ZozizadivoStorage::setRootForTesting(const QString& root, const QString& documents) {
    StorageState& storage = state();
    storage.root.reset();
    storage.rootOverride = root;
    storage.documentsOverride = root.isEmpty() ? QString() : documents;
}

void ZozizadivoStorage::setFilesForTesting(std::shared_ptr<SaveFolderFiles> files) {
    StorageState& storage = state();
    storage.root.reset();
    storage.files = files ? std::move(files) : std::make_shared<SaveFolderFiles>();
}
