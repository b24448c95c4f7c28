#pragma once

#include <functional>

#include <QStringList>
#include "widgets/tap_control.h"

class QLabel;

// A box that takes documents: a tap calls the tap action, files dropped from the desktop go to the dropped-files
// action in drop order. It accepts every drop; while not enabled it is dim and ignores taps and drops.
class DocsDropZone : public TapControl {
    Q_OBJECT

public:
    DocsDropZone(bool enabled, std::function<void()> tap, std::function<void(const QStringList&)> dropped,
                 QWidget* parent = nullptr);

    bool zoneEnabled() const { return m_enabled; }
    bool canPress() const override { return m_enabled; }
    void press() override;
    void setZoneEnabled(bool enabled);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showEnabled();

    bool m_enabled;
    std::function<void()> m_tap;
    std::function<void(const QStringList&)> m_dropped;
    QLabel* m_icon;
    QLabel* m_text;
};
