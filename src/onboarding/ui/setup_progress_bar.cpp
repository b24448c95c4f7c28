/*
 * Paints a rounded track with either a filled part or a moving segment on it. Whether a fraction
 * is set decides both the painting and the timer: setFraction, showEvent and hideEvent all go
 * through updateAnimation, which lets frames tick only for a visible bar without a fraction. The
 * segment's place comes from the elapsed clock and not from counted ticks, so late frames don't
 * slow it down.
 */
#include "onboarding/ui/setup_progress_bar.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kHeight = 6;
constexpr int kFrameMs = 16;
// One sweep of the running segment across the track.
constexpr double kSweepMs = 1400.0;
constexpr double kSegmentFraction = 0.35;

}  // namespace

SetupProgressBar::SetupProgressBar(QColor bar, QColor track, QWidget* parent)
    : QWidget(parent), m_bar(bar), m_track(track), m_frameTimer(this) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void SetupProgressBar::setFraction(std::optional<double> fraction) {
    if (fraction) {
        fraction = std::clamp(*fraction, 0.0, 1.0);
    }
    // Clamping comes first, so 1.2 after 1.0 counts as unchanged and costs no repaint.
    if (fraction == m_fraction) {
        return;
    }
    m_fraction = fraction;
    updateAnimation();
    update();
}

QSize SetupProgressBar::sizeHint() const {
    return {120, kHeight};
}

void SetupProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2.0;
    painter.setBrush(m_track);
    painter.drawRoundedRect(track, radius, radius);

    QRectF filled = track;
    if (m_fraction) {
        filled.setWidth(track.width() * *m_fraction);
    } else {
        // The segment enters at the left and leaves at the right; the track clips it.
        const double phase = std::fmod(static_cast<double>(m_clock.elapsed()), kSweepMs) / kSweepMs;
        // Smoothstep slows the segment at both ends. On a 200 px track the segment is 70 px wide:
        // its left edge goes from -70 at phase 0 through 65 at phase 0.5 to 200 at phase 1, so it
        // starts and ends out of sight.
        const double eased = phase * phase * (3.0 - 2.0 * phase);
        const qreal segment = track.width() * kSegmentFraction;
        filled = QRectF(-segment + (track.width() + segment) * eased, 0.0, segment, track.height());
    }
    if (filled.width() <= 0.0) {
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    painter.setClipPath(clip);
    painter.setBrush(m_bar);
    painter.drawRoundedRect(filled, radius, radius);
}

void SetupProgressBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateAnimation();
}

void SetupProgressBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateAnimation();
}

void SetupProgressBar::updateAnimation() {
    if (!m_fraction && isVisible()) {
        m_frameTimer.start();
    } else {
        m_frameTimer.stop();
    }
}

#include "moc_setup_progress_bar.cpp"
