#pragma once

#include <functional>

#include <QPainterPath>
#include <QStringList>

#include "widgets/drop_zone.h"

class QLabel;

// A full-width box that imports one kind of file: a click runs the browse action, files dropped from the desktop
// go to the paths action in drop order (empty paths left out). While disabled it is dim and ignores both.
class FileImportZone : public DropZone {
    Q_OBJECT

public:
    FileImportZone(QPainterPath icon, const QString& hint, std::function<void()> onBrowse,
                   std::function<void(const QStringList&)> onPaths, QWidget* parent = nullptr);

    void setZone(bool enabled, const QString& label);
    QString label() const;

protected:
    void showEnabled() override;
    QRgb outline() const override;
    int outlineRadius() const override;

private:
    QPainterPath m_glyph;
    QLabel* m_icon;
    QLabel* m_label;
    QLabel* m_hint;
};
