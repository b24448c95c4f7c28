/*
 * Draws a small rounded button with a dim label, a stronger value and, when it can be tapped, a
 * mark at the end. setChip compares the new chip with the one held and passes a change through
 * apply, which sets the button's text and input behaviour. sizeHint and paintEvent have to agree
 * on fonts, padding and gaps, because the size policy is fixed and the painting does not shorten
 * text that is too long.
 */
#include "chat/ui/chat_stat_chip.h"

#include <QPainter>
#include <QPainterPath>

#include "chat/ui/chat_theme.h"
#include "lan/ui/lan_theme.h"

namespace {

constexpr int kChipPadH = 10;
constexpr int kHeight = 26;
constexpr int kMark = 12;
constexpr int kMarkGap = 4;

QColor chipColour(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QFont labelFont(const QFont& base) {
    return AppFonts::kRegular11.applyTo(base);
}
QFont valueFont(const QFont& base) {
    return AppFonts::kDemiBold11.applyTo(base);
}

}  // namespace

// apply is called directly because setChip would return early for a chip equal to the one just
// stored.
ChatStatChipView::ChatStatChipView(const ChatStatChip& chip, QWidget* parent) : QAbstractButton(parent), m_chip(chip) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    apply();
}

void ChatStatChipView::setChip(const ChatStatChip& chip) {
    if (chip == m_chip) {
        return;
    }
    // Worked out before m_chip is overwritten. Only the texts and the presence of an action affect
    // the width, so a change of highlight repaints without a new layout.
    const bool resized = chip.label != m_chip.label || chip.value != m_chip.value ||
                         (chip.action == ChatChipAction::none) != (m_chip.action == ChatChipAction::none);
    m_chip = chip;
    apply();
    if (resized) {
        updateGeometry();
    }
    update();
}

void ChatStatChipView::apply() {
    // paintEvent draws from m_chip, not from this text; it gives the button a name for
    // accessibility tools.
    setText(m_chip.label + QLatin1Char(' ') + m_chip.value);
    setFocusPolicy(tappable() ? Qt::TabFocus : Qt::NoFocus);
    // A chip that cannot be tapped lets the mouse through to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tappable());
    setCursor(tappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize ChatStatChipView::sizeHint() const {
    const int label = QFontMetrics(labelFont(font())).horizontalAdvance(m_chip.label + QLatin1Char(' '));
    const int value = QFontMetrics(valueFont(font())).horizontalAdvance(m_chip.value);
    // With a label of 30 pixels and a value of 20 the width is 20 + 30 + 20 = 70, and a tappable
    // chip adds 4 + 12 for 86.
    return {kChipPadH * 2 + label + value + (tappable() ? kMarkGap + kMark : 0), kHeight};
}

void ChatStatChipView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not clipped at the
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = QColor::fromRgba(m_chip.highlight ? AppColors::kChatChipHighlight : AppColors::kChatPage);
    if (isDown()) {
        fill = fill.lighter(160);
    }
    painter.setBrush(fill);
    painter.setPen(QPen(m_chip.highlight ? chipColour(AppColors::kChatCyan, 0.35) : chipColour(0xFFFFFFFF, 0.12), 1));
    painter.drawRoundedRect(box, AppRadii::kCorner6, AppRadii::kCorner6);

    const QColor dim = chipColour(0xFFFFFFFF, 0.38);
    // x moves along as each part is drawn. The text boxes reach past the right edge, which does no
    // harm as the text is left-aligned.
    int x = kChipPadH;
    const QString label = m_chip.label + QLatin1Char(' ');
    painter.setFont(labelFont(font()));
    painter.setPen(dim);
    painter.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    x += painter.fontMetrics().horizontalAdvance(label);
    painter.setFont(valueFont(font()));
    painter.setPen(QColor::fromRgba(m_chip.highlight ? AppColors::kChatCyan : AppColors::kChatAmberAccent));
    painter.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_chip.value);
    x += painter.fontMetrics().horizontalAdvance(m_chip.value);
    if (tappable()) {
        // An open-in-new mark: a box open at its top right with an arrow leaving it.
        const QColor ink = m_chip.highlight ? QColor::fromRgba(AppColors::kChatCyan) : dim;
        // Centred vertically: at a height of 26 the mark runs from 7 to 19.
        const QRectF mark(x + kMarkGap, (height() - kMark) / 2.0, kMark, kMark);
        painter.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // The path starts partway along the top, runs round by the left and the bottom, and stops
        // partway up the right side, which leaves the corner free for the arrow.
        QPainterPath frame;
        frame.moveTo(mark.left() + kMark * 0.45, mark.top() + 1);
        frame.lineTo(mark.left() + 1, mark.top() + 1);
        frame.lineTo(mark.left() + 1, mark.bottom() - 1);
        frame.lineTo(mark.right() - 1, mark.bottom() - 1);
        frame.lineTo(mark.right() - 1, mark.top() + kMark * 0.55);
        painter.drawPath(frame);
        painter.drawLine(QPointF(mark.left() + kMark * 0.45, mark.bottom() - kMark * 0.45),
                         QPointF(mark.right() - 1, mark.top() + 1));
        painter.drawLine(QPointF(mark.right() - kMark * 0.4, mark.top() + 1),
                         QPointF(mark.right() - 1, mark.top() + 1));
        painter.drawLine(QPointF(mark.right() - 1, mark.top() + 1),
                         QPointF(mark.right() - 1, mark.top() + kMark * 0.4));
    }
}

#include "moc_chat_stat_chip.cpp"
