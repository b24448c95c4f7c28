/*
 * Shows a text on at most two lines, the second cut with an ellipsis. linesFor() makes the split
 * for both the height calculation and the painting, so the reserved height matches what is drawn
 * at the same width.
 */
#include "widgets/two_line_text.h"

#include <cmath>

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

TwoLineText::TwoLineText(AppTextStyle style, QColor ink, QWidget* parent) : QWidget(parent), m_ink(ink) {
    setFont(style.applyTo(font()));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TwoLineText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    // The new text may need a different number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

// Lets QTextLayout break off just the first line, then treats all remaining text as one line and
// elides it to the width. If "Alpha beta " fits, "gamma" becomes the second line; an empty second
// means one line is enough.
std::pair<QString, QString> TwoLineText::linesFor(double width) const {
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {};
    }
    first.setLineWidth(width);
    const int firstLength = first.textLength();
    layout.endLayout();
    const QString rest = m_text.mid(firstLength);
    return {m_text.left(firstLength), QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width)};
}

int TwoLineText::heightForWidth(int width) const {
    const double line = QFontMetricsF(font()).height();
    if (m_text.isEmpty()) {
        return 0;
    }
    // Rounding up after doubling avoids cutting off glyphs: a line height of 17.2 gives 18 for one
    // line and 35 for two.
    return static_cast<int>(std::ceil(linesFor(width).second.isEmpty() ? line : 2 * line));
}

QSize TwoLineText::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(m_text), heightForWidth(width() > 0 ? width() : 10'000)};
}

QSize TwoLineText::minimumSizeHint() const {
    // The zero width lets a layout squeeze the widget below its text's width, which then wraps or
    // is elided.
    return {0, heightForWidth(width() > 0 ? width() : 10'000)};
}

void TwoLineText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_ink);
    const double line = QFontMetricsF(font()).height();
    const auto [first, second] = linesFor(width());
    painter.drawText(QRectF(0, 0, width(), line), Qt::AlignLeft | Qt::AlignVCenter, first);
    if (!second.isEmpty()) {
        painter.drawText(QRectF(0, line, width(), line), Qt::AlignLeft | Qt::AlignVCenter, second);
    }
}

#include "moc_two_line_text.cpp"
