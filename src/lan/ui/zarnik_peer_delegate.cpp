/*
 * Paints peer rows and handles clicks on them from one geometry: paint() and editorEvent() both
 * take the button's place from joinButtonRect(), so the drawn button and the clickable area agree.
 * The row's joinableRole decides in both whether there is a button at all. A row is 56 pixels
 * high, of which the card takes 50 and the gap below it 6.
 */
#include "lan/ui/zarnik_peer_delegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "lan/ui/lan_theme.h"
#include "lan/ui/zarnik_peer_list_model.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kPeerPadding = 12;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 30;

// The card of a row: the row without its gap below.
QRect peerCardRect(const QRect& row) {
    return row.adjusted(0, 0, 0, -ZarnikPeerDelegate::kRowGap);
}

}  // namespace

QRect ZarnikPeerDelegate::joinButtonRect(const QRect& row) {
    const QRect card = peerCardRect(row);
    // QRect::right() is the last column inside the rectangle, hence the + 1. For a row at 0,0 of
    // 300 by 56 the card is 300 by 50 and the button starts at 299 - 12 - 64 + 1 = 224 and 24 - 15
    // = 9, which leaves 12 pixels free at its right.
    return {card.right() - kPeerPadding - kButtonWidth + 1, card.center().y() - kButtonHeight / 2, kButtonWidth,
            kButtonHeight};
}

void ZarnikPeerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view uses the same painter for other rows, so its state is restored at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = peerCardRect(option.rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(AppColors::kChatCard));
    painter->drawRoundedRect(card, AppRadii::kCorner12, AppRadii::kCorner12);

    const bool joinable = index.data(ZarnikPeerListModel::joinableRole).toBool();
    const QRect button = joinButtonRect(option.rect);
    // In that 300 pixel row the text is 200 wide beside a button and 275 without one.
    const int textRight = joinable ? button.left() - kPeerPadding : card.right() - kPeerPadding;
    const QRect text(card.left() + kPeerPadding, card.top() + 8, textRight - card.left() - kPeerPadding,
                     card.height() - 16);

    const QFont titleFont = AppFonts::kMedium14.applyTo(option.font);
    const QFont detailFont = AppFonts::kRegular12.applyTo(option.font);
    const QRect titleRect(text.left(), text.top(), text.width(), QFontMetrics(titleFont).height());
    // bottom() is the title's last pixel row, so + 3 leaves two rows free between the lines.
    const QRect detailRect(text.left(), titleRect.bottom() + 3, text.width(), QFontMetrics(detailFont).height());
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(AppColors::kWhite));
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, titleRect.width()));
    painter->setFont(detailFont);
    painter->setPen(QColor::fromRgba(AppColors::kChatMuted));
    painter->drawText(
        detailRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(detailFont)
            .elidedText(index.data(ZarnikPeerListModel::detailRole).toString(), Qt::ElideRight, detailRect.width()));

    if (joinable) {
        const QColor accent = QColor::fromRgba(AppColors::kChatCyan);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(accent, 1));
        // The half-pixel inset centres the 1 pixel pen on whole pixels, which keeps the straight
        // edges sharp under antialiasing.
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner6, AppRadii::kCorner6);
        painter->setFont(AppFonts::kDemiBold11.applyTo(option.font));
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("Join"));
    }
    painter->restore();
}

QSize ZarnikPeerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

bool ZarnikPeerDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // The type is tested before the cast below, as other kinds of event arrive here too. Returning
    // false leaves the event unhandled for the view.
    if (event->type() != QEvent::MouseButtonRelease || !index.data(ZarnikPeerListModel::joinableRole).toBool()) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !joinButtonRect(option.rect).contains(mouse->position().toPoint())) {
        return false;
    }
    emit joinClicked(index.row());
    return true;
}

#include "moc_zarnik_peer_delegate.cpp"
