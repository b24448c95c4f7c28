#include "app/save_folder_files.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "app/safe_file_name.h"

namespace fs = std::filesystem;

namespace {

// The path on the disk, or none when the text holds a lone surrogate, which no file name on the disk can spell.
std::optional<fs::path> fsPath(const QString& path) {
    if (!isWholeUtf16(path)) {
        return std::nullopt;
    }
    try {
        return fs::path(path.toStdU16String());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The entry's name as text, or none when its bytes on the disk do not convert to it and back unchanged.
std::optional<QString> nameOf(const fs::path& entry) {
    try {
        const fs::path name = entry.filename();
        QString text = QString::fromStdU16String(name.u16string());
        const std::optional<fs::path> back = fsPath(text);
        if (back && back->native() == name.native()) {
            return text;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void warnOnceOfUnnamedEntries(const QString& folder, int count) {
    static std::mutex mutex;
    static QSet<QString> warned;
    const std::lock_guard lock(mutex);
    if (!warned.contains(folder)) {
        warned.insert(folder);
        qWarning().noquote() << "SaveFolderFiles: left out" << count << "entries of" << folder
                             << "whose names are not UTF-8";
    }
}

}  // namespace

SaveFolderFiles::Kind SaveFolderFiles::kind(const QString& path) const {
    std::error_code error;
    const std::optional<fs::path> file = fsPath(path);
    if (!file) {
        return Kind::None;
    }
    const fs::file_status status = fs::symlink_status(*file, error);
    if (error) {
        return Kind::None;
    }
    switch (status.type()) {
        case fs::file_type::not_found:
        case fs::file_type::none:
            return Kind::None;
        case fs::file_type::regular:
            return Kind::File;
        case fs::file_type::directory:
            return Kind::Dir;
        case fs::file_type::symlink:
            return Kind::Link;
        default:
            return Kind::Other;
    }
}

bool SaveFolderFiles::isDir(const QString& path) const {
    return isWholeUtf16(path) && QFileInfo(path).isDir();
}

bool SaveFolderFiles::isFile(const QString& path) const {
    return isWholeUtf16(path) && QFileInfo(path).isFile();
}

bool SaveFolderFiles::makePath(const QString& folder) {
    return isWholeUtf16(folder) && QDir().mkpath(folder) && isDir(folder);
}

std::optional<QByteArray> SaveFolderFiles::readFile(const QString& path) const {
    if (!isWholeUtf16(path)) {
        return std::nullopt;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

bool SaveFolderFiles::writeFile(const QString& path, const QByteArray& bytes) {
    if (!isWholeUtf16(path)) {
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool SaveFolderFiles::removeFile(const QString& path) {
    const std::optional<fs::path> file = fsPath(path);
    std::error_code error;
    return file && fs::remove(*file, error) && !error;
}

bool SaveFolderFiles::removeTree(const QString& folder) {
    const std::optional<fs::path> tree = fsPath(folder);
    if (!tree) {
        return false;
    }
    std::error_code error;
    fs::remove_all(*tree, error);
    return !error;
}

bool SaveFolderFiles::removeEmptyDir(const QString& folder) {
    return kind(folder) == Kind::Dir && QDir().rmdir(folder);
}

bool SaveFolderFiles::rename(const QString& from, const QString& to) {
    const std::optional<fs::path> source = fsPath(from);
    const std::optional<fs::path> target = fsPath(to);
    if (!source || !target || kind(to) != Kind::None) {
        return false;
    }
    std::error_code error;
    fs::rename(*source, *target, error);
    return !error;
}

bool SaveFolderFiles::copyFile(const QString& from, const QString& to) {
    const std::optional<fs::path> source = fsPath(from);
    const std::optional<fs::path> target = fsPath(to);
    if (!source || !target) {
        return false;
    }
    std::error_code error;
    fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, error);
    return !error;
}

bool SaveFolderFiles::copyLink(const QString& from, const QString& to) {
    const std::optional<fs::path> source = fsPath(from);
    const std::optional<fs::path> copy = fsPath(to);
    if (!source || !copy) {
        return false;
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(*source, error);
    if (error) {
        return false;
    }
    fs::copy_symlink(*source, *copy, error);
    return !error && fs::read_symlink(*copy, error) == target && !error;
}

std::optional<SaveFolderFiles::Listing> SaveFolderFiles::listing(const QString& folder) const {
    const std::optional<fs::path> path = fsPath(folder);
    if (!path) {
        return std::nullopt;
    }
    std::error_code error;
    fs::directory_iterator it(*path, error);
    if (error) {
        return std::nullopt;
    }
    Listing entries;
    // A failed step ends the iteration with the error set.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (std::optional<QString> name = nameOf(it->path())) {
            entries.names.append(std::move(*name));
        } else {
            ++entries.unnamed;
        }
    }
    if (error) {
        return std::nullopt;
    }
    if (entries.unnamed > 0) {
        warnOnceOfUnnamedEntries(folder, entries.unnamed);
    }
    return entries;
}

std::optional<QStringList> SaveFolderFiles::list(const QString& folder) const {
    std::optional<Listing> entries = listing(folder);
    if (!entries) {
        return std::nullopt;
    }
    return std::move(entries->names);
}
