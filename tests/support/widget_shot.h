#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of the widget as <name>.png into the folder named by ZZ_SHOT_DIR, for looking at screens
// without a display; does nothing when the variable is unset.
inline void saveWidgetShot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ZZ_SHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + ".png"));
}
