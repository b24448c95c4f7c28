/*
 * Draws a row of the models list by hand, with no child widgets. paint() takes the whole record
 * from ModelListModel::row() instead of asking data() for roles, then works in fixed pixel sizes
 * around the card's vertical centre. The leading mark and the trailing box are placed first,
 * because the text column gets the width left between them. The spinner angle is handed in through
 * setSpinnerAngle(), and a repaint has to follow before a new angle shows.
 */
#include "models/ui/model_list_delegate.h"

#include <QPainter>

#include "base/app_palette.h"
#include "models/ui/model_list_model.h"
#include "models/ui/models_glyphs.h"
#include "models/ui/models_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/card_list_view.h"
#include "widgets/chat_progress_ring.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"

namespace {

using models_page::Tone;

// Logical pixels. kGap comes off the row above and below, so a row of kRowHeight 88 leaves a card
// 78 high.
constexpr int kSideMargin = 16;
constexpr int kGap = 5;
constexpr int kPad = 14;
constexpr int kMark = 44;
constexpr int kTrailing = 24;
constexpr int kChipHeight = 18;
constexpr int kChipPad = 6;

QColor toneColor(Tone tone) {
    switch (tone) {
        case Tone::green:
            return QColor::fromRgba(AppColors::kChatGreen);
        case Tone::amber:
            return QColor::fromRgba(AppColors::kChatAmber);
        case Tone::cyan:
            return QColor::fromRgba(AppColors::kChatCyan);
        case Tone::dim:
            return AppColors::withAlpha(AppColors::kWhite, 0.5);
        case Tone::faint:
            return QColor::fromRgba(AppColors::kChatHairline);
    }
    // A tone with no case above gives an invalid QColor.
    return {};
}

// The chips left to right from `origin`, each its label inside a thin rounded border; the label and border take
// the chip's colour when on, dim otherwise.
void paintChips(QPainter& painter, const std::vector<models_page::Chip>& chips, QPointF origin, const QFont& base) {
    const QFont font = AppFonts::kModelChip.applyTo(base);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    double left = origin.x();
    for (const models_page::Chip& chip : chips) {
        const QColor ink = chip.on ? toneColor(chip.tone) : toneColor(Tone::dim);
        // The box is the label plus 6 on each side: a label 40 wide gives a box of 52, and the
        // next chip starts 58 to the right of this one.
        const QRectF box(left, origin.y(), metrics.horizontalAdvance(chip.label) + 2 * kChipPad, kChipHeight);
        QColor edge = ink;
        edge.setAlphaF(chip.on ? 0.7 : 0.3);
        painter.setPen(QPen(edge, 1));
        // A line is centred on its path, so insetting by half the 1 px pen keeps the stroke inside
        // the box.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kModelChip, AppRadii::kModelChip);
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignCenter, chip.label);
        left = box.right() + 6;
    }
}

}  // namespace

void ModelListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // row() belongs to ModelListModel alone, so a proxy model set in between would make the cast
    // null and leave the row unpainted.
    const auto* model = qobject_cast<const ModelListModel*>(index.model());
    if (model == nullptr) {
        return;
    }
    const models_page::ModelRow& row = model->row(index.row());
    // The view paints its rows with one painter, so the pen, brush, font and hint set here are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF card = QRectF(option.rect).adjusted(kSideMargin, kGap, -kSideMargin, -kGap);
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    QColor border = toneColor(row.border);
    // setAlphaF() replaces a colour's own alpha, so the faint hairline is left as it is.
    if (row.border != Tone::faint) {
        border.setAlphaF(row.active ? 0.85 : 0.5);
    }
    painter->setPen(QPen(border, row.active ? 1.5 : 1));
    painter->setBrush(QColor::fromRgba(hovered ? AppColors::kChatCardHover : AppColors::kChatSheet));
    // The inset is half of the widest pen, 1.5, so the border of an active card is not cut off at
    // its edge.
    painter->drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), AppRadii::kCorner14, AppRadii::kCorner14);
    paintKeyboardFocus(*painter, option, card, AppRadii::kCorner14);

    const QColor tint = toneColor(row.markTint);
    const QRectF mark(card.left() + kPad, card.center().y() - kMark / 2.0, kMark, kMark);
    QColor wash = tint;
    wash.setAlphaF(0.16);
    painter->setPen(Qt::NoPen);
    painter->setBrush(wash);
    painter->drawRoundedRect(mark, AppRadii::kCorner10, AppRadii::kCorner10);
    const QPainterPath glyph = row.mark == models_page::Mark::check ? app_glyphs::boldCheck() : models_glyphs::brain();
    // Inset by 10 on each side, the mark of 44 leaves 24 × 24, the size of the glyphs' own grid.
    glyphIcon(glyph, tint).paint(painter, mark.adjusted(10, 10, -10, -10).toRect());

    const QRectF trailing(card.right() - kPad - kTrailing, card.center().y() - kTrailing / 2.0, kTrailing, kTrailing);
    if (row.active) {
        paintProgressRing(*painter, trailing, AppColors::kChatAmber, row.progress, m_angle);
    } else {
        glyphIcon(menu_icons::chevronRight(), toneColor(Tone::dim)).paint(painter, trailing.toRect());
    }

    const double textLeft = mark.right() + kPad;
    // In a row 400 wide the card spans 16 to 384, the mark 30 to 74 and the trailing box starts at
    // 346: the text begins at 88 and is 248 wide.
    const double textWidth = trailing.left() - 10 - textLeft;
    const QFont titleFont = AppFonts::kDemiBold14.applyTo(option.font);
    const QFont statusFont = AppFonts::kRegular12.applyTo(option.font);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF statusMetrics(statusFont);
    // The gaps 2 and 6 appear again in the positions below and must change together with them. The
    // chip line counts even for a row without chips, which keeps titles at one height. Text lines
    // of 20 and 16 make a block of 62, with 8 above and below it in the card.
    const double textHeight = titleMetrics.height() + 2 + statusMetrics.height() + 6 + kChipHeight;
    const double top = card.center().y() - textHeight / 2;
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(AppColors::kWhite));
    painter->drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
    const double statusTop = top + titleMetrics.height() + 2;
    painter->setFont(statusFont);
    painter->setPen(row.active ? toneColor(Tone::amber) : toneColor(Tone::dim));
    painter->drawText(QRectF(textLeft, statusTop, textWidth, statusMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      statusMetrics.elidedText(row.status, Qt::ElideRight, textWidth));
    paintChips(*painter, row.chips, QPointF(textLeft, statusTop + statusMetrics.height() + 6), option.font);
    painter->restore();
}

// The height doesn't depend on the row's texts, as the view's uniform item sizes require.
QSize ModelListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

#include "moc_model_list_delegate.cpp"
