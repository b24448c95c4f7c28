/*
 * Handles the input of a file box and hands it to two callbacks. A click reaches the tap action
 * through press(), and a drop reaches the other one through droppedPaths(); both check m_enabled
 * first. setZoneOn() changes that flag and has showEnabled() bring the look into line.
 */
#include "widgets/drop_zone.h"

#include <utility>

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

// A virtual call from here would not reach a subclass's showEnabled(), so the first look is not
// set here.
DropZone::DropZone(bool enabled, std::function<void()> tap, std::function<void(const QStringList&)> dropped,
                   QWidget* parent)
    : TapControl(QAccessible::Button, parent),
      m_enabled(enabled),
      m_tap(std::move(tap)),
      m_dropped(std::move(dropped)) {
    setAcceptDrops(true);
}

void DropZone::setZoneOn(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        showEnabled();
    }
}

void DropZone::showEnabled() {
    setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_enabled ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QStringList DropZone::droppedPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        // toLocalFile() is empty for a URL that is not a file, such as a dragged web link.
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) {
            paths.append(path);
        }
    }
    return paths;
}

void DropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(outline()), 1));
    painter.setBrush(Qt::NoBrush);
    const int radius = outlineRadius();
    // The half-pixel inset centres the one-pixel pen on the edge pixels; on the bare rectangle
    // half of it would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void DropZone::press() {
    if (m_enabled) {
        m_tap();
    }
}

void DropZone::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the box cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
    }
}

void DropZone::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

void DropZone::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void DropZone::dropEvent(QDropEvent* event) {
    // Accepted even while the zone is off, so the drop ends here and is not offered to a parent
    // widget.
    event->acceptProposedAction();
    if (!m_enabled) {
        return;
    }
    const QStringList paths = droppedPaths(event->mimeData()->urls());
    if (!paths.isEmpty()) {
        m_dropped(paths);
    }
}

#include "moc_drop_zone.cpp"
