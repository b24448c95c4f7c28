#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>

#include "base/kessal_json.h"
#include "support/temp_save_folder.h"

// Files of the chat hub written and read around the stores under test.
namespace chat_files_fixture {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    TempSaveFolder::writeText(path, bytes);
}

inline QByteArray readFile(const QString& path) {
    return TempSaveFolder::readText(path);
}

// Sets the file's modification time to `seconds` after a fixed moment.
inline void setModified(const QString& path, int seconds) {
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    const QDateTime base(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc());
    file.setFileTime(base.addSecs(seconds), QFileDevice::FileModificationTime);
}

// Every entry below the folder with its bytes (folders as "<dir>"), to compare before and after.
inline QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return entries;
}

inline KessalJson json(const char* text) {
    return kessal_json::parse(text);
}

// The file's bytes with the value of "updated_at" replaced by "*".
inline std::string withoutUpdatedAt(const QByteArray& bytes) {
    static const QRegularExpression updatedAt(R"("updated_at":"[^"]*")");
    return QString::fromUtf8(bytes).replace(updatedAt, R"("updated_at":"*")").toStdString();
}

}  // namespace chat_files_fixture
