#pragma once

#include <functional>

#include <QPainterPath>
#include <QStringList>
#include "widgets/tap_control.h"

class QLabel;

// A full-width box that imports one kind of file: a click runs the browse action, files dropped from the desktop
// go to the paths action in drop order (empty paths left out). While disabled it is dim and ignores both.
class FileImportZone : public TapControl {
    Q_OBJECT

public:
    FileImportZone(QPainterPath icon, const QString& hint, std::function<void()> onBrowse,
                   std::function<void(const QStringList&)> onPaths, QWidget* parent = nullptr);

    void setZone(bool enabled, const QString& label);
    bool zoneEnabled() const { return m_enabled; }
    bool canPress() const override { return m_enabled; }
    void press() override;
    QString label() const;
    // The paths of a drop in order, empty ones left out.
    static QStringList droppedPaths(const QList<QUrl>& urls);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showEnabled();

    QPainterPath m_glyph;
    bool m_enabled = false;
    std::function<void()> m_onBrowse;
    std::function<void(const QStringList&)> m_onPaths;
    QLabel* m_icon;
    QLabel* m_label;
    QLabel* m_hint;
};
