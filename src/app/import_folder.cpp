/*
 * Tests the remembered folder afresh at each start(), so one that was deleted or renamed since
 * gives way to the next candidate.
 */
#include "app/import_folder.h"

#include <QDir>
#include <QFileInfo>

#include "app/zozizadivo_storage.h"

QString ImportFolder::start() const {
    for (const QString& folder : {m_last, ZozizadivoStorage::documentsFolder()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return QDir::homePath();
}

void ImportFolder::remember(const QString& file) {
    m_last = QFileInfo(file).absolutePath();
}
