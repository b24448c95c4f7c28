/*
 * Paints a progress ring with a free function that other painters can call too, and a widget that
 * uses it for the spinning form only. The widget's animation supplies the angle and runs only
 * between its show and hide events.
 */
#include "widgets/chat_progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

#include "base/app_palette.h"

ChatProgressRing::ChatProgressRing(int size, QRgb ink, QWidget* parent)
    : QWidget(parent), m_ink(ink), m_spin(new QVariantAnimation(this)) {
    setFixedSize(size, size);
    // Integer ends make the value a whole number of degrees; a loop count of -1 repeats the
    // one-second turn until stop().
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

void paintProgressRing(QPainter& painter, const QRectF& box, QRgb ink, std::optional<double> progress, int angle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A box 36 wide gives a stroke of 4 and an ellipse 28 wide, so the stroke's outer half stays
    // inside the box.
    const double stroke = box.width() / 9.0;
    const QRectF r = box.adjusted(stroke, stroke, -stroke, -stroke);
    if (progress) {
        painter.setPen(QPen(AppColors::withAlpha(ink, 0.2), stroke));
        painter.drawEllipse(r);
        painter.setPen(QPen(QColor::fromRgba(ink), stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The start is
        // therefore 90 * 16, and a progress of 0.25 sweeps -1440, clockwise from the top to three
        // o'clock.
        painter.drawArc(r, 90 * 16, -static_cast<int>(*progress * 360 * 16));
    } else {
        painter.setPen(QPen(QColor::fromRgba(ink), stroke, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(r, -angle * 16, 270 * 16);
    }
    painter.restore();
}

void ChatProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintProgressRing(painter, QRectF(rect()), m_ink, std::nullopt, m_spin->currentValue().toInt());
}

#include "moc_chat_progress_ring.cpp"
