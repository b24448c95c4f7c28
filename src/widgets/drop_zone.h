#pragma once

#include <functional>

#include <QList>
#include <QStringList>
#include <QUrl>

#include "widgets/tap_control.h"

// A box that takes files: a click or a press runs the tap action, files dropped from the desktop go to the dropped
// action in drop order (empty paths left out). It accepts every drop; while the zone is off it ignores taps and
// drops. It draws its outline; a subclass lays out its icon and texts and shows the zone on or off.
class DropZone : public TapControl {
    Q_OBJECT

public:
    bool zoneEnabled() const { return m_enabled; }
    bool canPress() const override { return m_enabled; }
    void press() override;
    // The local paths of a drop in order, empty ones left out.
    static QStringList droppedPaths(const QList<QUrl>& urls);

protected:
    DropZone(bool enabled, std::function<void()> tap, std::function<void(const QStringList&)> dropped, QWidget* parent);

    // Turns the zone on or off; showEnabled() follows a change.
    void setZoneOn(bool enabled);
    // Shows the zone on or off: the subclass's look, then the cursor and the focus.
    virtual void showEnabled();
    // The outline's colour and corner radius.
    virtual QRgb outline() const = 0;
    virtual int outlineRadius() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_enabled;
    std::function<void()> m_tap;
    std::function<void(const QStringList&)> m_dropped;
};
