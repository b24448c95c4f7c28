#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file operations the save folder and its stores use, over the local disk. Every operation reports failure
// by its result and never throws. A path that is not valid UTF-16 fails every operation; an entry whose name the
// disk holds in bytes that are not valid UTF-8 is left out of a listing. Tests derive from it to make chosen
// operations fail.
class SaveFolderFiles {
public:
    // What sits at a path, without following a symbolic link.
    enum class Kind { None, File, Dir, Link, Other };

    SaveFolderFiles() = default;
    SaveFolderFiles(const SaveFolderFiles&) = delete;
    SaveFolderFiles& operator=(const SaveFolderFiles&) = delete;
    virtual ~SaveFolderFiles() = default;

    virtual Kind kind(const QString& path) const;
    // A folder, or a link to one.
    virtual bool isDir(const QString& path) const;
    // A file, or a link to one.
    virtual bool isFile(const QString& path) const;
    // The folder with its missing parents; true when it exists afterwards.
    virtual bool makePath(const QString& folder);
    // Why a read gave no bytes.
    enum class ReadFailure {
        None,
        CannotOpen,  // missing, not permitted, or a read error: the file is not known to be damaged
        NotAFile,    // the path names a folder, FIFO, device, socket, or a link to one
        TooLarge,    // more bytes than the reader takes
    };
    struct Read {
        std::optional<QByteArray> bytes;
        ReadFailure failure = ReadFailure::None;
        // The system's words for the failure ("Permission denied").
        QString reason;
    };
    static constexpr qint64 kNoLimit = -1;
    // The bytes of a regular file (or of a link to one), at most `maxBytes` unless kNoLimit. What the path names
    // is checked before it is opened, and it is opened so that nothing can block (a FIFO, a device).
    virtual Read read(const QString& path, qint64 maxBytes = kNoLimit) const;
    // The bytes of read(), or none.
    std::optional<QByteArray> readFile(const QString& path) const { return read(path).bytes; }
    // Asks the disk for the bytes of these files ahead of their reads, so that the reads of many files one after
    // another overlap on a cold disk. Only regular files are asked for; nothing is read or reported here.
    void readAhead(const QStringList& paths) const;
    // Writes the file whole and atomically (temp file, every write checked, flushed to disk, then renamed over the
    // old one); on failure the old file stays as it was and `reason`, when given, says why.
    virtual bool writeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
    // Whether a file written at the path lands inside the folder, following the links of the path (the file's
    // own included). False when either cannot be resolved; `reason`, when given, then says which.
    bool staysInside(const QString& folder, const QString& path, QString* reason = nullptr) const;
    virtual bool removeFile(const QString& path);
    // Removes a folder with its contents; links inside are removed, not followed.
    virtual bool removeTree(const QString& folder);
    virtual bool removeEmptyDir(const QString& folder);
    // A plain rename on one volume; fails when anything exists at the target.
    virtual bool rename(const QString& from, const QString& to);
    // Copies a file's bytes, replacing a file at the target.
    virtual bool copyFile(const QString& from, const QString& to);
    // Makes a link at the target that points where the link at the source points, relative targets kept.
    virtual bool copyLink(const QString& from, const QString& to);
    // A folder's direct entries (hidden ones and dangling links too): the names, and how many entries were left
    // out because their names cannot be converted (logged once per folder and run).
    struct Listing {
        QStringList names;
        int unnamed = 0;
    };
    // The folder's entries, or none when it cannot be listed.
    virtual std::optional<Listing> listing(const QString& folder) const;
    // The names of listing(), for callers that only use the entries they can name.
    std::optional<QStringList> list(const QString& folder) const;
};
