/*
 * Paints a line of text and, from time to time, a displaced gradient copy on top of it. The first
 * show starts the clock and the ticker; onTick then decides whether the copy shows and where, and
 * asks for a repaint only when that changes. Layout and painting share lineBoxSize and overflow,
 * so the text lands where the size hint made room for it.
 */
#include "app/ui/zarnik_text.h"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QShowEvent>

#include "app/ui/shell_theme.h"

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

}  // namespace

ZarnikText::ZarnikText(QString text, ZarnikTextStyle style, Random random, Clock clock, QWidget* parent)
    : QWidget(parent),
      m_text(std::move(text)),
      m_style(std::move(style)),
      m_random(std::move(random)),
      m_clock(std::move(clock)) {
    if (!m_random) {
        m_random = [] { return QRandomGenerator::global()->generateDouble(); };
    }
    if (!m_clock) {
        // Reads 0 until the first show starts m_elapsed.
        m_clock = [this] { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; };
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_text);
    m_ticker.setInterval(static_cast<int>(kFrameIntervalMs));
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &ZarnikText::onTick);
}

void ZarnikText::setTextStyle(ZarnikTextStyle style) {
    m_style = std::move(style);
    updateGeometry();
    update();
}

QSize ZarnikText::lineBoxSize() const {
    const QFontMetricsF metrics(m_style.font);
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize would
    // return -1. A 40-pixel font with line height 1.1 makes a box 44 high.
    const double pixelSize = QFontInfo(m_style.font).pixelSize();
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
            static_cast<int>(std::lround(pixelSize * m_style.lineHeight))};
}

QMargins ZarnikText::overflow() const {
    const QFontMetricsF metrics(m_style.font);
    const double glyphBox = metrics.ascent() + metrics.descent();
    // A tight line height can make the box lower than the glyphs; half the difference spills out
    // on each side. For glyphs 48 high in a box of 40, excess is 4 and the vertical margin ceil(4
    // + 1.75) + 1 = 7. The horizontal margin is ceil(3.5) + 2 = 6.
    const double excess = std::max(0.0, glyphBox - lineBoxSize().height()) / 2;
    const int horizontal = static_cast<int>(std::ceil(kMaxOffsetX)) + 2;
    const int vertical = static_cast<int>(std::ceil(excess + kMaxOffsetY)) + 1;
    return {horizontal, vertical, horizontal, vertical};
}

QSize ZarnikText::sizeHint() const {
    const QMargins margins = overflow();
    return lineBoxSize().grownBy(margins);
}

void ZarnikText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows must not restart the clock: m_lastDecisionSec would then lie ahead of it and
    // hold back decisions.
    if (!m_elapsed.isValid()) {
        m_elapsed.start();
        m_ticker.start();
    }
}

void ZarnikText::onTick() {
    const double now = static_cast<double>(m_clock()) / 1000;
    // The last decision starts at 0, so the first one waits out the gap as well. With ticks
    // exactly 16 ms apart it falls on the seventh, at 112 ms.
    if (now - m_lastDecisionSec <= kMinDecisionGapSec) {
        return;
    }
    m_lastDecisionSec = now;
    const bool shown = m_random() > kShowThreshold;
    QPointF offset;
    if (shown) {
        // Maps [0, 1) to [-3.5, 3.5): a draw of 0.75 gives 1.75. The offsets are drawn only when
        // the copy shows, so a decision uses up one number or three.
        const double x = (m_random() - 0.5) * 2 * kMaxOffsetX;
        const double y = (m_random() - 0.5) * 2 * kMaxOffsetY;
        offset = {x, y};
    }
    if (shown != m_copyShown || offset != m_offset) {
        m_copyShown = shown;
        m_offset = offset;
        update();
    }
}

void ZarnikText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_style.font);

    const QFontMetricsF metrics(m_style.font);
    const QMargins margins = overflow();
    const QSize box = lineBoxSize();
    // Centres the glyph box on the line box. With top margin 7, box 40, ascent 38 and descent 10
    // the baseline is 7 - 4 + 38 = 41.
    const double baseline =
        margins.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    const QPointF origin(margins.left(), baseline);

    painter.setPen(m_style.color);
    painter.drawText(origin, m_text);

    if (m_copyShown) {
        const QPointF copyOrigin = origin + m_offset;
        // The gradient moves with the copy, so its colours keep their place on the letters.
        const double left = margins.left() + m_offset.x();
        QLinearGradient mask(left, 0, left + box.width(), 0);
        mask.setColorAt(0, argb(AppColors::kTitleCopyCyan));
        mask.setColorAt(1, argb(AppColors::kTitleCopyViolet));
        // Text is filled with the pen's brush, which is why the gradient goes into a pen.
        painter.setPen(QPen(QBrush(mask), 0));
        painter.drawText(copyOrigin, m_text);
    }
}

#include "moc_zarnik_text.cpp"
