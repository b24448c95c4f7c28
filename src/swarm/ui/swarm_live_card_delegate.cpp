/*
 * Measures and draws one card per row, reading all its content from the model's roles on each
 * call. The view asks sizeHint for the height first and later calls paint with the resulting
 * rectangle, so both must use the same font, paddings and text width or the text is cut off.
 * shownText and badgeText decide what is written, which keeps the measured and the drawn text the
 * same. The spin angle is the one value set from outside, and the cards share it.
 */
#include "swarm/ui/swarm_live_card_delegate.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>

#include "swarm/ui/swarm_live_entries_model.h"
#include "swarm/ui/swarm_theme.h"
#include "swarm/ui/swarm_vote_look.h"

namespace {

constexpr int kLivePadding = 12;
constexpr int kAvatar = 30;
constexpr int kAvatarGap = 12;
constexpr int kHeaderHeight = 18;
constexpr int kTextGap = 4;
constexpr int kMark = 14;
constexpr double kLiveOtherVoteOpacity = 0.30;

QFont styled(const AppTextStyle& style, const QFont& base) {
    return style.applyTo(base);
}

}  // namespace

SwarmLiveCardDelegate::SwarmLiveCardDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

QString SwarmLiveCardDelegate::shownText(const QModelIndex& index) {
    const QString text = index.data(SwarmLiveEntriesModel::TextRole).toString();
    if (!text.isEmpty()) {
        return text;
    }
    return index.data(SwarmLiveEntriesModel::PendingRole).toBool() ? QStringLiteral("...") : QString();
}

QString SwarmLiveCardDelegate::badgeText(const QModelIndex& index) {
    // The done flag decides, not the word: a vote word that is already set stays hidden until the
    // voter is done.
    return index.data(SwarmLiveEntriesModel::DoneRole).toBool()
               ? index.data(SwarmLiveEntriesModel::VoteWordRole).toString().toUpper()
               : QString();
}

int SwarmLiveCardDelegate::textWidth(int cardWidth) const {
    // The width left beside the avatar: a card of 360 gives 360 - 24 - 30 - 12 = 294. The floor of
    // 40 keeps the wrapping width positive on a very narrow card.
    return std::max(40, cardWidth - 2 * kLivePadding - kAvatar - kAvatarGap);
}

QSize SwarmLiveCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Taken from the viewport, not from option.rect, so cards follow the view's current width. The
    // floor of 200 also covers a view that has not been laid out yet.
    const int width = std::max(200, m_view->viewport()->width() - 2);
    const QFontMetrics metrics(styled(AppFonts::kRegular13, option.font));
    const QString text = shownText(index);
    // The huge height leaves the text free to wrap into as many lines as it needs; only the
    // resulting height is used.
    const int textHeight =
        text.isEmpty() ? 0
                       : metrics.boundingRect(QRect(0, 0, textWidth(width), 100'000), Qt::TextWordWrap, text).height();
    // The avatar sets the least height. Without text the content is max(30, 18) = 30 and the card
    // 54 high; with text 34 high it is 18 + 4 + 34 = 56 and the card 80.
    const int content = std::max(kAvatar, kHeaderHeight + (textHeight > 0 ? kTextGap + textHeight : 0));
    return {width, content + 2 * kLivePadding};
}

void SwarmLiveCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool done = index.data(SwarmLiveEntriesModel::DoneRole).toBool();
    const bool pending = index.data(SwarmLiveEntriesModel::PendingRole).toBool();
    const QString word = index.data(SwarmLiveEntriesModel::VoteWordRole).toString();
    const QColor voteColour = swarm_vote_look::voteColour(word, kLiveOtherVoteOpacity);

    // The view uses one painter for its items, so the pen, brush, font and render hint changed
    // here are restored at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 wide outline on pixel centres, which keeps it sharp and
    // inside the item's rectangle.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = done ? voteColour : AppColors::withAlpha(AppColors::kWhite, 0.08);
    if (done) {
        // Replaces whatever alpha voteColour returned, so the finished border is equally faint for
        // each vote.
        border.setAlphaF(0.25);
    }
    painter->setPen(QPen(border, 1));
    painter->setBrush(QColor::fromRgb(AppColors::kSwarmCard));
    painter->drawRoundedRect(card, AppRadii::kCorner14, AppRadii::kCorner14);

    const QRect inner = option.rect.adjusted(kLivePadding, kLivePadding, -kLivePadding, -kLivePadding);
    swarm_vote_look::drawVoterAvatar(*painter, QRectF(inner.left(), inner.top(), kAvatar, kAvatar),
                                     index.data(SwarmLiveEntriesModel::EmojiAssetRole).toString(),
                                     index.data(SwarmLiveEntriesModel::HasEmojiAssetRole).toBool());

    const int left = inner.left() + kAvatar + kAvatarGap;
    // QRect::right() is left + width - 1, hence the + 1 to reach the inner edge.
    QRect header(left, inner.top(), inner.right() - left + 1, kHeaderHeight);
    const QString badge = badgeText(index);
    // Done wins over pending, the same test as SwarmLiveEntriesModel::anyPending, so an arc is
    // drawn just for rows that keep the timer running.
    if (pending && !done) {
        swarm_vote_look::drawActivityArc(
            *painter, QRectF(header.right() - kMark, header.center().y() - kMark / 2.0, kMark, kMark),
            QColor::fromRgb(AppColors::kSwarmViolet), m_angle);
        header.setRight(header.right() - kMark - 8);
    } else if (!badge.isEmpty()) {
        const QFont badgeFont = styled(AppFonts::kSwarmBadge, option.font);
        const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 14;
        const QRectF badgeBox(header.right() - badgeWidth, header.top(), badgeWidth, kHeaderHeight);
        QColor fill = voteColour;
        fill.setAlphaF(0.16);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(badgeBox, AppRadii::kCorner6, AppRadii::kCorner6);
        painter->setPen(voteColour);
        painter->setFont(badgeFont);
        painter->drawText(badgeBox, Qt::AlignCenter, badge);
        // Takes the badge and a gap of 8 off the header before the name is drawn, so a long name
        // is elided ahead of the badge. The activity mark's branch does the same.
        header.setRight(header.right() - badgeWidth - 8);
    }
    const QFont nameFont = styled(AppFonts::kSwarmVoterName, option.font);
    painter->setFont(nameFont);
    painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.75));
    const QString name = index.data(Qt::DisplayRole).toString().toUpper();
    painter->drawText(header, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, header.width()));

    const QString text = shownText(index);
    if (!text.isEmpty()) {
        painter->setFont(styled(AppFonts::kRegular13, option.font));
        painter->setPen(AppColors::withAlpha(AppColors::kWhite, pending ? 0.55 : 0.9));
        // Mirrors sizeHint. In the card 80 high the inner height is 56, the body starts 22 below
        // its top and is 56 - 22 = 34 high, exactly the measured text.
        const QRect body(left, header.bottom() + 1 + kTextGap, textWidth(option.rect.width()),
                         inner.bottom() - header.bottom() - kTextGap);
        painter->drawText(body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    painter->restore();
}

#include "moc_swarm_live_card_delegate.cpp"
