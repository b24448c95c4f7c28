/*
 * Draws a three-quarter ring and advances it 24 degrees every 40 ms, so a full turn takes 15 steps
 * or 600 ms; showing and hiding the widget start and stop the timer.
 */
#include "widgets/app_spinner.h"

#include <QPainter>

AppSpinner::AppSpinner(QColor ink, int side, QWidget* parent) : QWidget(parent), m_ink(ink) {
    setFixedSize(side, side);
    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 24) % 360;
        update();
    });
}

void AppSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(2.0, width() / 8.0);
    painter.setPen(QPen(m_ink, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // drawArc counts in sixteenths of a degree and anticlockwise, so the negated start angle makes
    // the ring turn clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void AppSpinner::showEvent(QShowEvent*) {
    m_turn.start();
}

void AppSpinner::hideEvent(QHideEvent*) {
    m_turn.stop();
}

#include "moc_app_spinner.cpp"
