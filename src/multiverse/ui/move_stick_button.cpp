/*
 * Turns mouse presses, key presses and a programmatic press into a pair of down and up callbacks,
 * and paints the button in its held or resting look. Input does not set the pressed flag here: the
 * owner does so through setPressed(), normally from within the callbacks. Key release and focus
 * loss rely on that flag to decide whether an up is still due.
 */
#include "multiverse/ui/move_stick_button.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>

#include "multiverse/ui/world_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr double kMoveStickIconShare = 0.48;

}  // namespace

MoveStickButton::MoveStickButton(QPainterPath icon, std::function<void()> onDown, std::function<void()> onUp,
                                 QWidget* parent)
    : TapControl(QAccessible::Button, parent),
      m_icon(std::move(icon)),
      m_onDown(std::move(onDown)),
      m_onUp(std::move(onUp)) {
    setCursor(Qt::PointingHandCursor);
}

void MoveStickButton::press() {
    // Both callbacks run whatever the flag says, so an activation without a duration leaves
    // nothing held.
    m_onDown();
    m_onUp();
}

void MoveStickButton::pressKey(bool down) {
    if (down) {
        m_onDown();
    } else if (m_pressed) {
        // If losing the focus has already released the button, a later key release finds the flag
        // cleared and sends no second up.
        m_onUp();
    }
}

void MoveStickButton::focusOutEvent(QFocusEvent* event) {
    // A key that held it cannot let go once the focus went elsewhere.
    if (m_pressed) {
        m_onUp();
    }
    TapControl::focusOutEvent(event);
}

void MoveStickButton::setPressed(bool pressed) {
    if (pressed != m_pressed) {
        m_pressed = pressed;
        update();
    }
}

void MoveStickButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TapControl::mousePressEvent(event);
        return;
    }
    event->accept();
    // Qt keeps sending mouse events to the widget that took the press, so the matching release
    // arrives here even when the pointer has left the button.
    m_onDown();
}

void MoveStickButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TapControl::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_onUp();
}

void MoveStickButton::paintEvent(QPaintEvent*) {
    using namespace AppColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_pressed ? QColor::fromRgb(kMoveStickCyan) : withAlpha(kWhite, 0.16), 1.2));
    painter.setBrush(m_pressed ? QColor::fromRgb(kMoveStickBlue) : withAlpha(kBlack, 0.42));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), AppRadii::kCorner12, AppRadii::kCorner12);
    // The icon is a centred square: a button 50 wide and high gives a side of 24, placed 13 from
    // each edge.
    const double side = width() * kMoveStickIconShare;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    glyphIcon(m_icon, m_pressed ? QColor::fromRgb(kMoveStickCyan) : withAlpha(kWhite, 0.7))
        .paint(&painter, box.toRect());
}

#include "moc_move_stick_button.cpp"
