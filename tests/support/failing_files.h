#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "app/save_folder_files.h"

// The local disk with chosen operations failing: `fails(operation, path)` is asked before each write-side
// operation ("write", "remove", "removeTree", "rename", "copy", "copyLink", "mkpath"); a true answer makes the
// operation fail without touching the disk. Every operation asked about is logged as "operation path".
class FailingFiles : public SaveFolderFiles {
public:
    std::function<bool(const QString& operation, const QString& path)> fails = [](const QString&, const QString&) {
        return false;
    };
    QStringList log;

    bool makePath(const QString& folder) override {
        return allowed("mkpath", folder) && SaveFolderFiles::makePath(folder);
    }
    bool writeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr) override {
        if (!allowed("write", path)) {
            if (reason != nullptr) {
                *reason = QStringLiteral("Refused by the test");
            }
            return false;
        }
        return SaveFolderFiles::writeFile(path, bytes, reason);
    }
    bool removeFile(const QString& path) override {
        return allowed("remove", path) && SaveFolderFiles::removeFile(path);
    }
    bool removeTree(const QString& folder) override {
        return allowed("removeTree", folder) && SaveFolderFiles::removeTree(folder);
    }
    bool rename(const QString& from, const QString& to) override {
        return allowed("rename", from) && SaveFolderFiles::rename(from, to);
    }
    bool copyFile(const QString& from, const QString& to) override {
        return allowed("copy", from) && SaveFolderFiles::copyFile(from, to);
    }
    bool copyLink(const QString& from, const QString& to) override {
        return allowed("copyLink", from) && SaveFolderFiles::copyLink(from, to);
    }

    int count(const QString& operation, const QString& path) const { return log.count(operation + " " + path); }

private:
    bool allowed(const QString& operation, const QString& path) {
        log.append(operation + " " + path);
        return !fails(operation, path);
    }
};
