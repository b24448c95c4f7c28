#include "app/zozizadivo_storage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include <QDebug>
#include <QStandardPaths>

#include "app/legacy_layout_migration.h"
#include "app/safe_file_name.h"
#include "app/store_files.h"

namespace {

struct StorageState {
    // Guards every member: background saves ask for the root and the file layer too.
    std::mutex mutex;
    std::optional<QString> root;
    QString rootOverride;
    QString documentsOverride;
    std::shared_ptr<SaveFolderFiles> files = std::make_shared<SaveFolderFiles>();
};

StorageState& state() {
    static StorageState storage;
    return storage;
}

// Writes "ok" to the probe file, flushed to disk, then deletes it; none when both succeeded, else why not.
std::optional<QString> probeFailure(SaveFolderFiles& files, const QString& folder) {
    const QString probe = folder + "/.write_probe";
    QString reason;
    if (!files.writeFile(probe, "ok", &reason)) {
        return reason;
    }
    if (!files.removeFile(probe)) {
        return QStringLiteral("the probe file cannot be removed");
    }
    return std::nullopt;
}

// Whether the system's words of a failure say the user may not write there (EACCES, EPERM, EROFS), which a change
// of the folder's owner mends; a full disk or a failing device does not.
bool isRefusal(const QString& reason) {
    constexpr int kRefusals[] = {EACCES, EPERM, EROFS};
    return std::any_of(std::begin(kRefusals), std::end(kRefusals),
                       [&](int error) { return reason.endsWith(QString::fromLocal8Bit(std::strerror(error))); });
}

void ensureWritableDir(SaveFolderFiles& files, const QString& folder) {
    if (files.isDir(folder)) {
        if (const std::optional<QString> reason = probeFailure(files, folder)) {
            throw StorageError(
                isRefusal(*reason)
                    ? "Zozizadivo save folder is not writable. Run: sudo chown -R $USER \"" + folder + "\""
                    : "Zozizadivo save folder is not writable: " + *reason,
                folder);
        }
        return;
    }
    if (!files.makePath(folder)) {
        throw StorageError("Zozizadivo save folder cannot be created: \"" + folder + "\"", folder);
    }
}

// A save writes "<name>.XXXXXX" beside the file, the six X replaced by letters A-Z and a-z, and renames it over
// the file; a run killed in between leaves that temporary behind. The name of the file it was for, or none when the
// entry is not such a temporary.
std::optional<QStringView> temporaryFor(const QString& entry) {
    constexpr qsizetype suffixLength = 6;
    if (entry.size() < suffixLength + 2 || entry[entry.size() - suffixLength - 1] != '.') {
        return std::nullopt;
    }
    const QStringView suffix = QStringView(entry).last(suffixLength);
    if (!std::all_of(suffix.begin(), suffix.end(),
                     [](QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); })) {
        return std::nullopt;
    }
    return QStringView(entry).first(entry.size() - suffixLength - 1);
}

// A temporary of one of the stores' files in the root, or of the probe file.
bool isStoreTemporary(const QString& entry) {
    const std::optional<QStringView> file = temporaryFor(entry);
    return file && (*file == QLatin1String(".write_probe") ||
                    std::any_of(std::begin(kStoreFileNames), std::end(kStoreFileNames),
                                [&](const char* name) { return *file == QLatin1String(name); }));
}

// A temporary of a file the chat hub or the characters write in their folders: a JSON file or a Markdown log.
bool isRecordTemporary(const QString& entry) {
    const std::optional<QStringView> file = temporaryFor(entry);
    return file && (file->endsWith(QLatin1String(".json")) || file->endsWith(QLatin1String(".md")));
}

// Removes the stale temporaries in the folder that the rule names; nothing else is touched.
void removeStaleTemporaries(SaveFolderFiles& files, const QString& folder, bool (*isTemporary)(const QString&)) {
    const std::optional<QStringList> entries = files.list(folder);
    if (!entries) {
        return;
    }
    for (const QString& entry : *entries) {
        const QString path = folder + "/" + entry;
        if (!isTemporary(entry) || files.kind(path) != SaveFolderFiles::Kind::File) {
            continue;
        }
        if (files.removeFile(path)) {
            qInfo().noquote() << "ZozizadivoStorage: removed the stale temporary" << path;
        } else {
            qWarning().noquote() << "ZozizadivoStorage: cannot remove the stale temporary" << path;
        }
    }
}

// The folders the chat hub and the characters write their files in: the characters, each thread's folder, each
// library's chats and the chat logs.
void removeStaleRecordTemporaries(SaveFolderFiles& files, const QString& root) {
    QStringList folders = {root + "/characters", root + "/models/chatlogs"};
    const auto addEach = [&](const QString& parent, const QString& below) {
        for (const QString& name : files.list(parent).value_or(QStringList())) {
            if (isSafeFileName(name) && files.kind(parent + "/" + name) == SaveFolderFiles::Kind::Dir) {
                folders.push_back(parent + "/" + name + below);
            }
        }
    };
    addEach(root + "/models/zarnik_threads", QString());
    addEach(root + "/models/rag/projects", QStringLiteral("/chats"));
    for (const QString& folder : folders) {
        if (files.kind(folder) == SaveFolderFiles::Kind::Dir) {
            removeStaleTemporaries(files, folder, isRecordTemporary);
        }
    }
}

struct RootPlace {
    QString root;
    // Where the older layout is read from; empty when there is nothing to migrate.
    QString documents;
};

// Called with the state's lock held.
RootPlace rootPlace(const StorageState& storage) {
    if (!storage.rootOverride.isEmpty()) {
        return {storage.rootOverride, storage.documentsOverride};
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        throw StorageError("The documents folder is not available", QString());
    }
    return {documents + "/" + "zozizadivo", documents};
}

// Called with the state's lock held.
QString ensureRoot(StorageState& storage) {
    const auto [root, documents] = rootPlace(storage);
    ensureWritableDir(*storage.files, root);
    removeStaleTemporaries(*storage.files, root, isStoreTemporary);
    removeStaleRecordTemporaries(*storage.files, root);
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
    const std::lock_guard lock(storage.mutex);
    if (!storage.root) {
        storage.root = ensureRoot(storage);
    }
    return *storage.root;
}

QString ZozizadivoStorage::documentsFolder() {
    StorageState& storage = state();
    const std::lock_guard lock(storage.mutex);
    if (!storage.rootOverride.isEmpty()) {
        return storage.documentsOverride;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ZozizadivoStorage::rootPath() {
    StorageState& storage = state();
    const std::lock_guard lock(storage.mutex);
    return rootPlace(storage).root;
}

QString ZozizadivoStorage::makeFolder(const QString& folder) {
    SaveFolderFiles& saveFiles = files();
    QString reason;
    if (saveFiles.kind(folder) == SaveFolderFiles::Kind::None && !saveFiles.staysInside(root(), folder, &reason)) {
        throw StorageError("Cannot create the folder \"" + folder + "\": " + reason, folder);
    }
    if (!saveFiles.makePath(folder)) {
        throw StorageError("Cannot create the folder \"" + folder + "\"", folder);
    }
    return folder;
}

QString ZozizadivoStorage::subdir(const QString& name) {
    return makeFolder(root() + "/" + checkedName(name));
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
    return makeFolder(dataDir() + "/animations");
}

QString ZozizadivoStorage::file(const QString& name) {
    return root() + "/" + checkedName(name);
}

void ZozizadivoStorage::writeInside(SaveFolderFiles& files, const QString& root, const QString& path,
                                    const QByteArray& bytes) {
    QString reason;
    if (!files.staysInside(root, path, &reason)) {
        throw StorageError("Cannot write \"" + path + "\": " + reason, path);
    }
    if (!files.writeFile(path, bytes, &reason)) {
        throw StorageError("Cannot write \"" + path + "\": " + reason, path);
    }
}

void ZozizadivoStorage::writeFile(const QString& path, const QByteArray& bytes) {
    const QString folder = root();
    writeInside(*sharedFiles(), folder, path, bytes);
}

SaveFolderFiles& ZozizadivoStorage::files() {
    return *sharedFiles();
}

std::shared_ptr<SaveFolderFiles> ZozizadivoStorage::sharedFiles() {
    StorageState& storage = state();
    const std::lock_guard lock(storage.mutex);
    return storage.files;
}

void ZozizadivoStorage::setRootForTesting(const QString& root, const QString& documents) {
    StorageState& storage = state();
    const std::lock_guard lock(storage.mutex);
    storage.root.reset();
    storage.rootOverride = root;
    storage.documentsOverride = root.isEmpty() ? QString() : documents;
}

void ZozizadivoStorage::setFilesForTesting(std::shared_ptr<SaveFolderFiles> files) {
    StorageState& storage = state();
    const std::lock_guard lock(storage.mutex);
    storage.root.reset();
    storage.files = files ? std::move(files) : std::make_shared<SaveFolderFiles>();
}
