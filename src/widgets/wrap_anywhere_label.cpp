/*
 * Breaks the label's plain text with a QTextLayout that may split a long word. Measuring and
 * painting both go through layOut, so the height promised for a width is the height of the lines
 * drawn at it. The chrome helpers are subtracted from the width before breaking and added to the
 * height after it, and the paint box takes off the same amounts.
 */
#include "widgets/wrap_anywhere_label.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

// The widest line the size hint asks for, in average characters.
constexpr int kHintColumns = 60;

}  // namespace

WrapAnywhereLabel::WrapAnywhereLabel(QWidget* parent) : WrapAnywhereLabel(QString(), parent) {}

WrapAnywhereLabel::WrapAnywhereLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    // Tells the layouts that the height follows the width.
    setWordWrap(true);
}

int WrapAnywhereLabel::chromeWidth() const {
    const QMargins frame = contentsMargins();
    return frame.left() + frame.right() + 2 * margin();
}

int WrapAnywhereLabel::chromeHeight() const {
    const QMargins frame = contentsMargins();
    return frame.top() + frame.bottom() + 2 * margin();
}

qreal WrapAnywhereLabel::layOut(QTextLayout& layout, qreal width) const {
    QString shown = text();
    // QTextLayout starts new lines at line separators; a plain line feed would not break the line.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    // Only the horizontal part goes to the layout, mirrored for right-to-left; paintEvent places
    // the block vertically.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width drops to zero or below when the chrome takes all of it: 10 given minus 16 of
        // chrome is -6, laid out as 1.
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // An empty text still yields one line of the font's height, which must not count.
    return text().isEmpty() ? 0 : height;
}

int WrapAnywhereLabel::heightForWidth(int width) const {
    QTextLayout layout;
    const qreal height = layOut(layout, width - chromeWidth());
    return static_cast<int>(std::ceil(height)) + chromeHeight();
}

QSize WrapAnywhereLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    QString widest = text();
    widest.replace(QLatin1Char('\n'), QChar::LineSeparator);
    int natural = 0;
    for (const QString& line : widest.split(QChar::LineSeparator)) {
        natural = std::max(natural, metrics.horizontalAdvance(line));
    }
    // With an average character of 7 pixels, a line of 1000 is capped at 60 * 7 = 420, and the
    // height is then taken at that width.
    const int width = std::min(natural, kHintColumns * metrics.averageCharWidth()) + chromeWidth();
    return {width, heightForWidth(width)};
}

QSize WrapAnywhereLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth() + chromeWidth(), (text().isEmpty() ? 0 : metrics.height()) + chromeHeight()};
}

void WrapAnywhereLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const qreal height = layOut(layout, box.width());
    qreal top = box.top();
    if (alignment() & Qt::AlignVCenter) {
        // A block taller than the box starts at its top, so the first lines stay visible.
        top += std::max<qreal>(0, (box.height() - height) / 2);
    } else if (alignment() & Qt::AlignBottom) {
        top += std::max<qreal>(0, box.height() - height);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(box.left(), top));
}

#include "moc_wrap_anywhere_label.cpp"
