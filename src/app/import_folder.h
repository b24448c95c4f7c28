#pragma once

#include <QString>

// Where a dialog that imports files opens: the folder of the last file it took in this run, else the user's
// documents folder, else the home folder; never the folder the app was started from.
class ImportFolder {
public:
    QString start() const;
    // The folder of the file becomes the next start.
    void remember(const QString& file);

private:
    QString m_last;
};
