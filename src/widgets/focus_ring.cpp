/*
 * Keeps one overlay widget placed around the focused widget. follow() picks the parent to draw in,
 * moves the ring there and watches the target through an event filter; place() then recomputes the
 * geometry when the target moves or resizes. The target is held by a QPointer, which turns null if
 * that widget is deleted.
 */
#include "widgets/focus_ring.h"

#include <QEvent>
#include <QPainter>

#include "widgets/app_theme.h"

namespace {

constexpr int kRingWidth = 2;
// The ring lies this far outside the widget.
constexpr int kRingOutset = 3;
constexpr int kRingRadius = 8;

}  // namespace

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setObjectName("focusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::follow(QWidget* focused) {
    // The filter comes off the old target first, so only the current one is watched.
    if (m_target) {
        m_target->removeEventFilter(this);
    }
    m_target = focused;
    if (focused == nullptr || focused->testAttribute(Qt::WA_InputMethodEnabled) ||
        focused->property(kDrawsOwnFocus).toBool() || focused->parentWidget() == nullptr) {
        hide();
        return;
    }
    // A layer that masks itself to its buttons would cut the ring: it goes on the layer below the last one that does.
    QWidget* host = focused->parentWidget();
    // The walk goes on to the top, so the outermost masked layer decides: with a masked layer
    // inside a plain panel, the ring goes on the panel. A widget without a parent is not checked,
    // as there is nothing below it.
    for (QWidget* up = host; up != nullptr && up->parentWidget() != nullptr; up = up->parentWidget()) {
        if (!up->mask().isEmpty()) {
            host = up->parentWidget();
        }
    }
    // The order matters: setParent() hides the ring, place() measures against the new parent, and
    // raise() puts it above its siblings.
    setParent(host);
    focused->installEventFilter(this);
    place();
    show();
    raise();
}

void FocusRing::hideRing() {
    if (m_target) {
        m_target->removeEventFilter(this);
    }
    m_target = nullptr;
    hide();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                place();
                break;
            case QEvent::Hide:
            case QEvent::FocusOut:
                // The target stays set while hidden; target() reports null by checking visibility.
                hide();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::place() {
    if (m_target) {
        // Within the parent, so a ring never reaches past the window's edge.
        const QRect at(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
        // A 100 × 30 target at (10, 10) gives a ring of 106 × 36 at (7, 7).
        const QRect around = at.adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset);
        setGeometry(parentWidget() != nullptr ? around.intersected(parentWidget()->rect()) : around);
    }
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::scheme().primary, kRingWidth));
    painter.setBrush(Qt::NoBrush);
    // Half the pen width keeps the whole stroke inside the widget, which would clip it.
    const double inset = kRingWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
}

#include "moc_focus_ring.cpp"
