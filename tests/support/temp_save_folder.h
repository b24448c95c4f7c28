#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/save_folder_files.h"
#include "app/store_file_writer.h"
#include "app/zozizadivo_storage.h"

// A documents folder in a temporary folder, with the save folder "zozizadivo" inside it, for the life of the
// object; the file layer can be swapped for one that fails on purpose.
class TempSaveFolder {
public:
    TempSaveFolder() {
        QDir().mkpath(documents());
        ZozizadivoStorage::setFilesForTesting(nullptr);
        ZozizadivoStorage::setRootForTesting(root(), documents());
    }
    ~TempSaveFolder() {
        settleWrites();
        ZozizadivoStorage::setFilesForTesting(nullptr);
        ZozizadivoStorage::setRootForTesting(QString());
    }
    TempSaveFolder(const TempSaveFolder&) = delete;
    TempSaveFolder& operator=(const TempSaveFolder&) = delete;

    QString documents() const { return m_dir.path() + "/documents"; }
    QString root() const { return documents() + "/zozizadivo"; }
    QString path(const QString& relative) const { return root() + "/" + relative; }

    void useFiles(std::shared_ptr<SaveFolderFiles> files) { ZozizadivoStorage::setFilesForTesting(std::move(files)); }

    // Waits for the stores' writes in the background to reach the disk.
    static void settleWrites() { store_file_writer::waitUntilIdle(std::chrono::seconds(30)); }

    static void writeText(const QString& path, const QByteArray& text) {
        QDir().mkpath(path.section('/', 0, -2));
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text);
    }
    // The file's bytes once the stores' writes settled.
    static QByteArray readText(const QString& path) {
        settleWrites();
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Makes an entry in the folder whose name on the disk is the given bytes, which need not be UTF-8 (an archive's
    // or an old disk's Latin-1 "caf\xe9"): a file with the text, or, with `folder` true, a folder holding a file.
    // Returns the entry's path as bytes, for checks past Qt, which cannot name it.
    static std::string makeEntryNamedInBytes(const QString& folder, const std::string& name, bool asFolder = false) {
        QDir().mkpath(folder);
        const std::string path = QFile::encodeName(folder).toStdString() + "/" + name;
        if (asFolder) {
            std::filesystem::create_directory(path);
            std::ofstream(path + "/inside.txt") << "inside";
        } else {
            std::ofstream(path) << "bytes";
        }
        return path;
    }
    static bool existsInBytes(const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::path(path), error);
    }

    // The contents of the copies of the store file `name` kept aside as damaged, in name order.
    QByteArrayList keptAside(const QString& name) const {
        settleWrites();
        QByteArrayList copies;
        for (const QString& copy : QDir(root()).entryList({name + ".corrupt-*"}, QDir::Files, QDir::Name)) {
            copies << readText(path(copy));
        }
        return copies;
    }

private:
    QTemporaryDir m_dir;
};
