/*
 * Draws a three-quarter arc whose start follows a looping animation: each new value requests a
 * repaint, and paintEvent() reads the current value. The animation runs between show and hide, so
 * a hidden ring requests no repaints.
 */
#include "ai/ui/chat_progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

ChatProgressRing::ChatProgressRing(int size, QRgb ink, QWidget* parent)
    : QWidget(parent), m_ink(ink), m_spin(new QVariantAnimation(this)) {
    setFixedSize(size, size);
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ChatProgressRing::showEvent(QShowEvent*) {
    m_spin->start();
}

void ChatProgressRing::hideEvent(QHideEvent*) {
    m_spin->stop();
}

void ChatProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = width() / 9.0;
    painter.setPen(QPen(QColor::fromRgba(m_ink), stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen straddles the arc's line, so the inset keeps it inside the widget: size 36 gives
    // stroke 4 and an arc 28 wide.
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    const int start = -m_spin->currentValue().toInt();
    // Qt counts sixteenths of a degree counterclockwise; the negated start turns the arc
    // clockwise.
    painter.drawArc(r, start * 16, 270 * 16);
}
