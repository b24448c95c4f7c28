#pragma once

#include <stdexcept>
#include <string>

#include <QString>

// A failure of the save folder or of one of its files: the message and the path it concerns.
class StorageError : public std::runtime_error {
public:
    StorageError(const QString& message, QString path)
        : std::runtime_error(message.toStdString()), m_path(std::move(path)) {}

    QString message() const { return QString::fromStdString(what()); }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};
