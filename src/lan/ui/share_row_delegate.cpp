/*
 * Draws share rows in two forms and handles their clicks, with the ShareRowModel deciding which
 * form applies. A checkable model gets a tick box on the left, any other an action pill on the
 * right. paint() and editorEvent() ask the model the same questions and take the pill's place from
 * the same pillRect(), so what is drawn and what reacts stay together. The delegate keeps no
 * state; ticks are read from and written to the model.
 */
#include "lan/ui/share_row_delegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "lan/ui/lan_theme.h"
#include "lan/ui/share_row_model.h"

namespace {

constexpr int kPad = 14;
constexpr int kTickSide = 20;

// Takes 3 pixels off top and bottom: a 58-pixel row holds a 52-pixel card, with 6 pixels between
// neighbours.
QRect cardRect(const QRect& row) {
    return row.adjusted(0, 3, 0, -3);
}

QRect tickRect(const QRect& row) {
    const QRect card = cardRect(row);
    return {card.left() + kPad, card.center().y() - kTickSide / 2, kTickSide, kTickSide};
}

// Used for measuring and for drawing the label; a different font in one of them would make the
// pill too narrow or too wide.
QFont pillFont(const QFont& base) {
    return AppFonts::kDemiBold14.applyTo(base);
}

// The check mark's offsets are tuned to the 20-pixel box. For a box at 0, 0 the stroke runs from
// (5, 10) down to (9, 14) and up to (15, 6).
void drawTick(QPainter& painter, const QRect& box, bool checked) {
    const QColor accent = QColor::fromRgba(AppColors::kChatCyan);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 4, 4);
    if (checked) {
        painter.fillPath(frame, accent);
        QPainterPath mark;
        mark.moveTo(box.left() + 5, box.center().y() + 1);
        mark.lineTo(box.left() + 9, box.bottom() - 5);
        mark.lineTo(box.right() - 4, box.top() + 6);
        painter.strokePath(
            mark, QPen(QColor::fromRgba(AppColors::kChatPage), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        painter.strokePath(frame, QPen(AppColors::withAlpha(AppColors::kWhite, 0.55), 1.6));
    }
}

}  // namespace

ShareRowDelegate::ShareRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The width is the label plus 14 pixels on each side: a 60-pixel label makes an 88-pixel pill,
// ending kPad before the card's right edge. Callers must pass the row's own font, not the pill's,
// as it is converted here.
QRect ShareRowDelegate::pillRect(const QRect& row, const QString& label, const QFont& font) {
    const QRect card = cardRect(row);
    const int width = QFontMetrics(pillFont(font)).horizontalAdvance(label) + 28;
    constexpr int kHeight = 32;
    return {card.right() - kPad - width, card.center().y() - kHeight / 2, width, kHeight};
}

void ShareRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Needs a ShareRowModel directly; with any other model, a proxy included, nothing is drawn.
    // The return comes before save(), so the painter stays balanced.
    const auto* model = qobject_cast<const ShareRowModel*>(index.model());
    if (model == nullptr) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Set before the first drawing call, so card, tick or pill and texts all fade; restore() ends
    // it.
    if (!model->interactive()) {
        painter->setOpacity(0.45);
    }
    const QRect card = cardRect(option.rect);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), AppRadii::kCorner12, AppRadii::kCorner12);
    painter->fillPath(shape, QColor::fromRgba(AppColors::kChatCard));

    int textLeft = card.left() + kPad;
    int textRight = card.right() - kPad;
    // Each form takes room from one end of the text: a tick moves the left limit to 14 + 20 + 12 =
    // 46 pixels from the card's edge, a pill moves the right limit to 10 pixels before it.
    if (model->checkable()) {
        drawTick(*painter, tickRect(option.rect),
                 index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
        textLeft += kTickSide + 12;
    } else {
        const QRect pill = pillRect(option.rect, model->actionLabel(), option.font);
        QPainterPath pillShape;
        pillShape.addRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2.0, pill.height() / 2.0);
        painter->strokePath(pillShape, QPen(QColor::fromRgba(AppColors::kChatCyan), 1.2));
        painter->setFont(pillFont(option.font));
        painter->setPen(QColor::fromRgba(AppColors::kChatCyan));
        painter->drawText(pill, Qt::AlignCenter, model->actionLabel());
        textRight = pill.left() - 10;
    }

    const QFont titleFont = AppFonts::kMedium14.applyTo(option.font);
    const QFont subtitleFont = AppFonts::kRegular12.applyTo(option.font);
    // A long pill label in a narrow row can push the right limit past the left one; the width then
    // becomes 0 rather than negative.
    const int width = std::max(0, textRight - textLeft);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The subtitle's line counts even when it is empty, so titles sit at the same height in all
    // rows.
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = card.center().y() - block / 2;
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(AppColors::kWhite));
    painter->drawText(QRect(textLeft, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(subtitleFont);
    painter->setPen(QColor::fromRgba(AppColors::kChatMuted));
    painter->drawText(
        QRect(textLeft, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(ShareRowModel::SubtitleRole).toString(), Qt::ElideRight, width));
    painter->restore();
}

QSize ShareRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

// Handles mouse releases itself and leaves other events, or another kind of model, to the base
// class. Handled releases never reach the base, which has its own toggling of checkable items and
// could flip a tick a second time.
bool ShareRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    auto* rows = qobject_cast<ShareRowModel*>(model);
    if (rows == nullptr || event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Returning true consumes the release without acting on it, for other buttons and for rows
    // that are not interactive.
    if (mouse->button() != Qt::LeftButton || !rows->interactive()) {
        return true;
    }
    // A checkable row reacts over its whole area, so no position is tested; otherwise only a
    // release inside the pill triggers the row.
    if (rows->checkable()) {
        const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        rows->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    } else if (pillRect(option.rect, rows->actionLabel(), option.font).contains(mouse->position().toPoint())) {
        rows->trigger(index.row());
    }
    return true;
}

#include "moc_share_row_delegate.cpp"
