/*
 * Draws one choice of the inference backend picker as a rounded box with either a text label or a
 * vector mark. The look is fixed at construction and drives both the size hints and the painting,
 * so the measurements in sizeHint() have to match what paintEvent() draws. Selection changes only
 * colours, border and font weight, never the size, which is why a repaint is enough when it
 * changes.
 */
#include "ai/ui/backend_choice_button.h"

#include <algorithm>

#include <QPainter>

#include "ai/ui/backend_marks.h"
#include "widgets/app_theme.h"

namespace {

// Space on each side of the label, used both for the size hint and for the text box when painting.
constexpr int kLabelPadding = 6;
// Text measured to the pixel may still be elided when drawn.
constexpr int kLabelSlack = 2;

}  // namespace

BackendChoiceButton::BackendChoiceButton(AIInferenceBackend backend, Look look, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_backend(backend), m_look(look), m_selected(selected) {
    setText(ai_backend::shortLabel(backend));
    setToolTip(ai_backend::longLabel(backend));
    setAccessibleName(ai_backend::longLabel(backend));
    setSizePolicy(m_look.iconOnly ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BackendChoiceButton::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

QSize BackendChoiceButton::sizeHint() const {
    if (m_look.iconOnly) {
        return {m_look.height, m_look.height};
    }
    const AppTextStyle& style = m_look.compact ? AppFonts::kChatChoiceLabelCompact : AppFonts::kChatChoiceLabel;
    QFont bold = style.applyTo(font());
    // Measured in bold because a selected label is drawn bold; a regular measure could cut the
    // label off once it is picked.
    bold.setBold(true);
    // As wide as the widest label, so that equal shares of the picker fit every label.
    int widest = 0;
    for (const AIInferenceBackend backend :
         {AIInferenceBackend::cpuTiled, AIInferenceBackend::gpu, AIInferenceBackend::cpuSimd}) {
        widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(ai_backend::shortLabel(backend)));
    }
    // A widest label of 60 pixels gives 60 + 12 + 2 = 74; painting takes the 12 off again and
    // leaves 62 for the text.
    return {widest + 2 * kLabelPadding + kLabelSlack, m_look.height};
}

QSize BackendChoiceButton::minimumSizeHint() const {
    // A labelled button may shrink to a square; paintEvent() then elides its text.
    return m_look.iconOnly ? sizeHint() : QSize(m_look.height, m_look.height);
}

void BackendChoiceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double borderWidth = m_selected ? 1.5 : 1.0;
    // The pen is centred on the path, so insetting by half its width keeps the border inside the
    // widget: 0.75 pixels a side when selected, 0.5 otherwise.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    const QColor amber = QColor::fromRgba(AppColors::kChatAmber);
    painter.setPen(QPen(m_selected ? amber : AppColors::withAlpha(AppColors::kWhite, 0.1), borderWidth));
    painter.setBrush(m_selected ? amber : QColor::fromRgba(AppColors::kChatChoiceFill));
    painter.drawRoundedRect(box, m_look.radius, m_look.radius);

    const QColor ink = QColor::fromRgba(m_selected ? AppColors::kBlack : AppColors::kChatChoiceInk);
    if (m_look.iconOnly) {
        const double side = m_look.compact ? 16 : 17;
        // Translating before scaling keeps the offset in widget pixels. In a 38-pixel square with
        // a 17-pixel mark it is 18 + 0.5 - 8.5 = 10, since QRect::center() rounds down to 18. The
        // scale then maps 24 path units to the mark's side.
        painter.translate(rect().center().x() + 0.5 - side / 2, rect().center().y() + 0.5 - side / 2);
        painter.scale(side / 24, side / 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(backendMark(m_backend));
        return;
    }
    const AppTextStyle& style = m_look.compact ? AppFonts::kChatChoiceLabelCompact : AppFonts::kChatChoiceLabel;
    QFont labelFont = style.applyTo(font());
    labelFont.setBold(m_selected);
    painter.setFont(labelFont);
    painter.setPen(ink);
    const QRect textBox = rect().adjusted(kLabelPadding, 0, -kLabelPadding, 0);
    // Elided with the same font and width it is drawn with, so the cut matches the weight in use.
    painter.drawText(textBox, Qt::AlignCenter,
                     QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, textBox.width()));
}
