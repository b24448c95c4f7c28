/*
 * Replaces QLabel's painting with a line that is cut afresh from text() on each paint, so a resize
 * needs no stored state.
 */
#include "widgets/elided_label.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Without this, QLabel could take text that looks like markup for rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QRect ElidedLabel::textRect() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString ElidedLabel::shownText() const {
    QString line = text();
    // A line break would start a second line, so it becomes a space.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, textRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins frame = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    // The width needs room for the ellipsis, the contents margins and margin() on both sides,
    // matching textRect().
    return {width + frame.left() + frame.right() + 2 * margin(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    // Drawing through the style keeps the disabled look and mirrors the alignment in right-to-left
    // layouts.
    style()->drawItemText(&painter, textRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

#include "moc_elided_label.cpp"
