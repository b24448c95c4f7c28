#include "widgets/chat_card_list.h"

#include <utility>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "base/app_palette.h"
#include "widgets/card_list_view.h"
#include "widgets/chat_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kCardHeight = 72;
constexpr int kCardGap = 8;
constexpr int kPadding = 12;
constexpr int kIcon = 24;
constexpr int kDelete = 32;

QRect cardRect(const QRect& row) {
    return row.adjusted(0, 0, 0, -kCardGap);
}

}  // namespace

QVariant ChatCardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ChatCard& card = rows()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return card.title;
        case idRole:
            return card.id;
        case subtitleRole:
            return card.subtitle;
        case deletableRole:
            return card.deletable;
        default:
            return {};
    }
}

ChatCardDelegate::ChatCardDelegate(QPainterPath icon, QColor accent, QString deleteTooltip, QObject* parent)
    : QStyledItemDelegate(parent),
      m_icon(std::move(icon)),
      m_accent(accent),
      m_deleteTooltip(std::move(deleteTooltip)) {}

QRect ChatCardDelegate::deleteButtonRect(const QRect& card) {
    const QRect box = cardRect(card);
    return {box.right() - kPadding - kDelete + 4, box.center().y() - kDelete / 2, kDelete, kDelete};
}

void ChatCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect box = cardRect(option.rect);
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.08), 1));
    painter->setBrush(QColor::fromRgba(hovered ? AppColors::kChatCardHover : AppColors::kChatCard));
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kChatCard, AppRadii::kChatCard);

    const QRect iconRect(box.left() + kPadding, box.center().y() - kIcon / 2, kIcon, kIcon);
    glyphIcon(m_icon, m_accent).paint(painter, iconRect);

    const QRect trash = deleteButtonRect(option.rect);
    const bool deletable = index.data(ChatCardModel::deletableRole).toBool();
    const QColor trashInk = AppColors::withAlpha(AppColors::kWhite, deletable ? 0.7 : 0.25);
    glyphIcon(chat_glyphs::trash(), trashInk).paint(painter, trash.adjusted(6, 6, -6, -6));

    const int textLeft = iconRect.right() + kPadding;
    const QRect text(textLeft, box.top() + 10, trash.left() - 8 - textLeft, box.height() - 20);
    const QFont titleFont = AppFonts::kChatCardTitle.applyTo(option.font);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(AppColors::kWhite));
    const QString title = titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft, title);

    const QFont subtitleFont = AppFonts::kChatCardSubtitle.applyTo(option.font);
    const QFontMetrics subtitleMetrics(subtitleFont);
    painter->setFont(subtitleFont);
    painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.6));
    const QStringList lines = index.data(ChatCardModel::subtitleRole).toString().split('\n');
    int y = text.top() + titleMetrics.height() + 2;
    for (int i = 0; i < lines.size() && i < 2; ++i) {
        const QString line = subtitleMetrics.elidedText(lines[i], Qt::ElideRight, text.width());
        painter->drawText(QRect(text.left(), y, text.width(), subtitleMetrics.height()), Qt::AlignLeft, line);
        y += subtitleMetrics.height();
    }
    painter->restore();
}

QSize ChatCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kCardHeight + kCardGap};
}

bool ChatCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !cardRect(option.rect).contains(mouse->position().toPoint())) {
        return false;
    }
    const QString id = index.data(ChatCardModel::idRole).toString();
    if (deleteButtonRect(option.rect).contains(mouse->position().toPoint())) {
        if (index.data(ChatCardModel::deletableRole).toBool()) {
            emit deleteRequested(id);
        }
        return true;
    }
    emit opened(id);
    return true;
}

bool ChatCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && deleteButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), m_deleteTooltip, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

ChatCardList::ChatCardList(ChatCardModel* model, ChatCardDelegate* delegate, QWidget* parent) : QListView(parent) {
    model->setParent(this);
    delegate->setParent(this);
    setModel(model);
    setItemDelegate(delegate);
    setUpCardListView(*this);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
}
