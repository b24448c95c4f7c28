/*
 * Drives a horizontal scroll bar that is never shown, from the wheel and from drags. Installed as
 * event filter on the viewport, the content and the content's direct child widgets, the strip sees
 * their mouse events before they do. A press records the starting point, moves beyond the drag
 * distance scroll relative to it, and the release ends the drag.
 */
#include "widgets/sideways_strip.h"

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

SidewaysStrip::SidewaysStrip(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    watch(viewport());
}

void SidewaysStrip::setContent(QWidget* content) {
    setWidget(content);
    content->setAutoFillBackground(false);
    watch(content);
    // Children present now are watched here, and later ones through ChildAdded in eventFilter().
    // Widgets nested deeper are not watched themselves.
    for (QObject* child : content->children()) {
        watch(child);
    }
}

void SidewaysStrip::watch(QObject* object) {
    if (object->isWidgetType()) {
        object->installEventFilter(this);
    }
}

void SidewaysStrip::wheelEvent(QWheelEvent* event) {
    // Whichever way the wheel turns, the strip goes sideways: down and right go on, up and left go back.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const auto along = [](QPoint delta) { return std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x(); };
    QScrollBar* bar = horizontalScrollBar();
    // Pixel deltas are used as they are when the device sends them. Otherwise 120 units count as
    // one notch: an angle of -120 with a single step of 20 and 3 wheel lines gives -60, which
    // moves the bar on by 60.
    const int step = !pixels.isNull() ? along(pixels)
                                      : static_cast<int>(std::lround(along(angle) / 120.0 * bar->singleStep() *
                                                                     QApplication::wheelScrollLines()));
    const int before = bar->value();
    bar->setValue(before - step);
    // The bar clamps its value, so at either end nothing changes and the event stays unaccepted,
    // which lets a parent scroll instead.
    event->setAccepted(bar->value() != before);
}

bool SidewaysStrip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == widget()) {
                watch(static_cast<QChildEvent*>(event)->child());
            }
            break;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_pressed = true;
                m_dragging = false;
                // Global coordinates are needed because the content moves under the pointer during
                // a drag, which would shift positions local to it. The press itself is passed on,
                // so a button still reacts to a plain click.
                m_pressX = mouse->globalPosition().x();
                m_pressValue = horizontalScrollBar()->value();
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_pressed || !(mouse->buttons() & Qt::LeftButton)) {
                break;
            }
            const double moved = mouse->globalPosition().x() - m_pressX;
            if (!m_dragging && std::abs(moved) >= QApplication::startDragDistance()) {
                m_dragging = true;
                // The button the drag started on lets go without a click.
                if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                    button->setDown(false);
                }
            }
            if (m_dragging) {
                // The offset is taken from the values at the press, so rounding does not add up
                // over many moves. Pressed at x 300 with the bar at 50, a pointer at 260 gives 90.
                horizontalScrollBar()->setValue(m_pressValue - static_cast<int>(std::lround(moved)));
                // Swallowing the move keeps a button under the pointer from going down again, so
                // the release does not click it.
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_pressed = false;
                m_dragging = false;
            }
            break;
        default:
            break;
    }
    // QScrollArea filters its widget's events too, to follow size changes, so whatever is not
    // swallowed must reach it.
    return QScrollArea::eventFilter(watched, event);
}

#include "moc_sideways_strip.cpp"
