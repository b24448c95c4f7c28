#include "app/save_folder_files.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fs = std::filesystem;

namespace {

fs::path fsPath(const QString& path) {
    return fs::path(path.toStdU16String());
}

}  // namespace

SaveFolderFiles::Kind SaveFolderFiles::kind(const QString& path) const {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(fsPath(path), error);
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
    return QFileInfo(path).isDir();
}

bool SaveFolderFiles::isFile(const QString& path) const {
    return QFileInfo(path).isFile();
}

bool SaveFolderFiles::makePath(const QString& folder) {
    return QDir().mkpath(folder) && isDir(folder);
}

std::optional<QByteArray> SaveFolderFiles::readFile(const QString& path) const {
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
    std::error_code error;
    return fs::remove(fsPath(path), error) && !error;
}

bool SaveFolderFiles::removeTree(const QString& folder) {
    std::error_code error;
    fs::remove_all(fsPath(folder), error);
    return !error;
}

bool SaveFolderFiles::removeEmptyDir(const QString& folder) {
    return kind(folder) == Kind::Dir && QDir().rmdir(folder);
}

bool SaveFolderFiles::rename(const QString& from, const QString& to) {
    if (kind(to) != Kind::None) {
        return false;
    }
    std::error_code error;
    fs::rename(fsPath(from), fsPath(to), error);
    return !error;
}

bool SaveFolderFiles::copyFile(const QString& from, const QString& to) {
    std::error_code error;
    fs::copy_file(fsPath(from), fsPath(to), fs::copy_options::overwrite_existing, error);
    return !error;
}

bool SaveFolderFiles::copyLink(const QString& from, const QString& to) {
    std::error_code error;
    const fs::path target = fs::read_symlink(fsPath(from), error);
    if (error) {
        return false;
    }
    fs::copy_symlink(fsPath(from), fsPath(to), error);
    return !error && fs::read_symlink(fsPath(to), error) == target && !error;
}

std::optional<QStringList> SaveFolderFiles::list(const QString& folder) const {
    std::error_code error;
    fs::directory_iterator it(fsPath(folder), error);
    if (error) {
        return std::nullopt;
    }
    QStringList names;
    // A failed step ends the iteration with the error set.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        names.append(QString::fromStdU16String(it->path().filename().u16string()));
    }
    if (error) {
        return std::nullopt;
    }
    return names;
}
