#include "app/save_folder_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#include <QtGlobal>

// The one file that calls the system for the save folder's files; a port gives it its own calls.
#if !defined(Q_OS_UNIX)
#error "SaveFolderFiles calls POSIX"
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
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

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString tooLargeReason(qint64 maxBytes) {
    return QStringLiteral("Larger than %1 bytes").arg(maxBytes);
}

// Why a file of this kind and size is not read; none when it is.
std::optional<SaveFolderFiles::Read> refusal(const struct stat& info, qint64 maxBytes) {
    if (!S_ISREG(info.st_mode)) {
        return SaveFolderFiles::Read{.failure = SaveFolderFiles::ReadFailure::NotAFile,
                                     .reason = QStringLiteral("Not a regular file")};
    }
    if (maxBytes != SaveFolderFiles::kNoLimit && info.st_size > maxBytes) {
        return SaveFolderFiles::Read{.failure = SaveFolderFiles::ReadFailure::TooLarge,
                                     .reason = tooLargeReason(maxBytes)};
    }
    return std::nullopt;
}

// Where a file written at the path ends up: its links followed (the last one too, which a write goes through),
// with a part that does not exist yet kept as written. None when a link cannot be read (`error` says why) or the
// chain is too long.
std::optional<fs::path> landingOf(fs::path path, std::error_code& error) {
    constexpr int kMaxLinks = 40;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        const fs::file_status status = fs::symlink_status(path, error);
        if (error && status.type() != fs::file_type::not_found) {
            return std::nullopt;
        }
        error.clear();
        if (status.type() != fs::file_type::symlink) {
            fs::path landing = fs::weakly_canonical(path, error);
            return error ? std::nullopt : std::optional<fs::path>(std::move(landing));
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

// Closes the descriptor once; the result of close() is the caller's to see.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    // Closes it now; false, with errno set, when the close failed (the descriptor is gone all the same).
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// "<name>.XXXXXX" beside the file, the six X letters A-Z and a-z (the form the start-up clean-up knows), created
// new with the given permissions; its descriptor, or -1 with errno set when it cannot be created.
int createTemporary(const fs::path& file, mode_t mode, fs::path& temporary) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string name = file.filename().native() + ".";
        for (int i = 0; i < 6; ++i) {
            name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters) - 1)];
        }
        temporary = file.parent_path() / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, at, static_cast<std::size_t>(left));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = EIO;
            }
            return false;
        }
        at += wrote;
        left -= wrote;
    }
    return true;
}

// Makes the folder's entries (a rename in it) durable.
bool syncFolder(const fs::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        return false;
    }
    if (::fsync(dir.get()) != 0) {
        const int syncErrno = errno;
        dir.close();
        errno = syncErrno;
        return false;
    }
    return dir.close();
}

// Writes the file whole through a temporary beside it: every write, the fdatasync and the close of the temporary,
// the rename over the file and the sync of the folder are each checked. Until the rename the old file stays as it
// was and the temporary is removed on failure. None on success, else the system's words for the failed step.
std::optional<QString> writeWhole(const fs::path& file, const QByteArray& bytes) {
    const auto failedAt = [](const char* step) {
        return QStringLiteral("%1: %2").arg(QLatin1String(step), systemReason(errno));
    };
    struct stat old {};
    const bool replaces = ::stat(file.c_str(), &old) == 0;
    mode_t mode = 0666;
    if (replaces) {
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return failedAt("open");
        }
        // As a new file would be refused in a folder the user may not write, an existing one that is read-only is.
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            return failedAt("open");
        }
        mode = old.st_mode & 07777;
    }
    fs::path temporary;
    Descriptor out(createTemporary(file, mode, temporary));
    if (out.get() < 0) {
        return failedAt("open");
    }
    auto removeTemporary = qScopeGuard([&temporary] { ::unlink(temporary.c_str()); });
    // The permissions of the old file, not those the umask left.
    if (replaces && ::fchmod(out.get(), mode) != 0) {
        return failedAt("chmod");
    }
    if (!writeAll(out.get(), bytes)) {
        return failedAt("write");
    }
    if (::fdatasync(out.get()) != 0) {
        return failedAt("fdatasync");
    }
    if (!out.close()) {
        return failedAt("close");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return failedAt("rename");
    }
    removeTemporary.dismiss();
    if (!syncFolder(file.parent_path())) {
        return failedAt("folder sync");
    }
    return std::nullopt;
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

SaveFolderFiles::Read SaveFolderFiles::read(const QString& path, qint64 maxBytes) const {
    const std::optional<fs::path> file = fsPath(path);
    if (!file) {
        return {.failure = ReadFailure::CannotOpen, .reason = QStringLiteral("Not a file name")};
    }
    // The kind first, so that a FIFO or a device is never opened; then opened without blocking and checked again,
    // in case the path changed in between.
    struct stat named {};
    if (::stat(file->c_str(), &named) != 0) {
        return {.failure = ReadFailure::CannotOpen, .reason = systemReason(errno)};
    }
    if (const std::optional<Read> refused = refusal(named, maxBytes)) {
        return *refused;
    }
    const int fd = ::open(file->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {.failure = ReadFailure::CannotOpen, .reason = systemReason(errno)};
    }
    const auto closeLater = qScopeGuard([fd] { ::close(fd); });
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return {.failure = ReadFailure::CannotOpen, .reason = systemReason(errno)};
    }
    if (const std::optional<Read> refused = refusal(opened, maxBytes)) {
        return *refused;
    }
    // One byte past the limit tells a file that grew since the check.
    const qint64 want = maxBytes == kNoLimit ? std::numeric_limits<qint64>::max() - 1 : maxBytes;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::min<qint64>(opened.st_size, want) + 1));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {.failure = ReadFailure::CannotOpen, .reason = systemReason(errno)};
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk, got);
        if (bytes.size() > want) {
            return {.failure = ReadFailure::TooLarge, .reason = tooLargeReason(maxBytes)};
        }
    }
    return {.bytes = std::move(bytes)};
}

void SaveFolderFiles::readAhead(const QStringList& paths) const {
#if defined(Q_OS_LINUX)
    for (const QString& path : paths) {
        const std::optional<fs::path> file = fsPath(path);
        struct stat named {};
        // Checked before it is opened and opened without blocking, as read() does.
        if (!file || ::stat(file->c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
            continue;
        }
        const int fd = ::open(file->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
        }
        ::close(fd);
    }
#else
    Q_UNUSED(paths);
#endif
}

bool SaveFolderFiles::writeFile(const QString& path, const QByteArray& bytes, QString* reason) {
    const auto failed = [reason](const QString& why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    const std::optional<fs::path> named = fsPath(path);
    if (!named) {
        return failed(QStringLiteral("Not a file name"));
    }
    // A link is written through: its target is replaced, the link kept.
    std::error_code error;
    const std::optional<fs::path> landing =
        fs::is_symlink(fs::symlink_status(*named, error)) ? landingOf(*named, error) : named;
    if (!landing) {
        return failed(error ? QString::fromStdString(error.message()) : QStringLiteral("Too many links"));
    }
    const std::optional<QString> why = writeWhole(*landing, bytes);
    return why ? failed(*why) : true;
}

bool SaveFolderFiles::staysInside(const QString& folder, const QString& path, QString* reason) const {
    const auto outside = [reason](const QString& why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    const std::optional<fs::path> base = fsPath(folder);
    const std::optional<fs::path> target = fsPath(path);
    if (!base || !target) {
        return outside(QStringLiteral("Not a file name"));
    }
    std::error_code error;
    const fs::path inside = fs::canonical(*base, error);
    if (error) {
        return outside(QString::fromStdString(error.message()));
    }
    const std::optional<fs::path> lands = landingOf(*target, error);
    if (!lands) {
        return outside(error ? QString::fromStdString(error.message()) : QStringLiteral("Too many links"));
    }
    const auto [rest, at] = std::mismatch(inside.begin(), inside.end(), lands->begin(), lands->end());
    if (rest != inside.end() || at == lands->end()) {
        return outside(QStringLiteral("it leads out of the save folder through a link"));
    }
    return true;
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
