/*
 * Maps asset keys to files under one root folder; read() goes through path(), so the root override
 * and the key checks hold for both.
 */
#include "app/packaged_assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace packaged_assets {
namespace {

QString& overrideRoot() {
    static QString folder;
    return folder;
}

}  // namespace

QString root() {
    if (!overrideRoot().isEmpty()) {
        return overrideRoot();
    }
    return QCoreApplication::applicationDirPath() + "/assets";
}

QString path(const QString& key) {
    QString relative = key;
    if (relative.startsWith("assets/")) {
        relative.remove(0, 7);
    }
    // Checked after the prefix is cut, so "assets/../x" and "assets//etc" are refused too. ".."
    // counts only as a whole segment: "a..b.png" passes.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith('/') ||
        relative.split('/').contains("..")) {
        return {};
    }
    return root() + "/" + relative;
}

std::optional<QByteArray> read(const QString& key) {
    const QString file = path(key);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return in.readAll();
}

void setRootForTesting(const QString& folder) {
    overrideRoot() = folder;
}

}  // namespace packaged_assets
