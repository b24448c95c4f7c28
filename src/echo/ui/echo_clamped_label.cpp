/*
 * Draws text on a limited number of lines and sizes itself to match. linesFor() does the breaking
 * for both heightForWidth() and paintEvent(), so the height asked for fits the lines painted.
 * Nothing is cached: a new text or font is picked up at the next call.
 */
#include "echo/ui/echo_clamped_label.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

EchoClampedLabel::EchoClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(text, parent), m_maxLines(std::max(1, maxLines)) {
    setTextFormat(Qt::PlainText);
    // An ignored width lets the layout make the label narrower than its text; the height-for-width
    // flag makes it ask heightForWidth().
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList EchoClampedLabel::linesFor(int width) const {
    const QString whole = text();
    QStringList lines;
    if (whole.isEmpty() || width <= 0) {
        return lines;
    }
    QTextLayout layout(whole, font());
    QTextOption option;
    // Breaks inside a word when that word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With two lines allowed, the first is appended normally; at the second, size 1 + 1 equals
        // the limit and the loop ends here.
        if (lines.size() + 1 == m_maxLines) {
            // The last line takes all that is left, cut to the width.
            const QString rest = whole.mid(line.textStart()).simplified();
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int EchoClampedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const auto lines = static_cast<int>(linesFor(width - margins.left() - margins.right()).size());
    // An empty text has no lines but still takes the height of one.
    return std::max(1, lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize EchoClampedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // Asks for the width of the whole text on a single line.
    const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize EchoClampedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

void EchoClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = contentsRect();
    const int step = fontMetrics().lineSpacing();
    const QStringList lines = linesFor(box.width());
    for (int index = 0; index < lines.size(); ++index) {
        // Rows start at the top of the box; the vertical alignment acts within a row, not on the
        // block.
        const QRect row(box.left(), box.top() + index * step, box.width(), step);
        style()->drawItemText(&painter, row, static_cast<int>(alignment()), palette(), isEnabled(), lines.at(index),
                              foregroundRole());
    }
}

#include "moc_echo_clamped_label.cpp"
