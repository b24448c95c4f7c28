/*
 * Shows a list of cards, each with an icon, a title, up to two subtitle lines and a delete button,
 * usable by pointer and keyboard. The model serves the card data through roles, and the delegate
 * paints it and turns taps into its opened and deleteRequested signals. The list adds a keyboard
 * place made of the current row and a flag telling the card from its delete button; painting reads
 * both. Keys change that place or act on it by calling the delegate, so both kinds of input end in
 * the same signals, which carry the card's id.
 */
#include "widgets/chat_card_list.h"

#include <utility>

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "base/app_palette.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"
#include "widgets/focus_ring.h"
#include "widgets/glyph_icon.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kCardHeight = 72;
constexpr int kCardGap = 8;
constexpr int kPadding = 12;
constexpr int kIcon = 24;
constexpr int kDelete = 32;

// The gap belongs to the row, below the card: a row 80 high holds a card of 72 and 8 empty pixels.
QRect cardRect(const QRect& row) {
    return row.adjusted(0, 0, 0, -kCardGap);
}

}  // namespace

QVariant ChatCardModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the count as well, because it indexes the row storage directly
    // below.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ChatCard& card = rows()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return card.title;
        case Qt::AccessibleDescriptionRole:
            return card.subtitle;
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

// Takes the whole row's rectangle, despite the parameter's name, and removes the gap itself;
// passing an already trimmed card would remove it twice. For a row at 0,0 of 300 by 80 the box
// ends at x 299 and its centre is y 35, so the button starts at 299 - 12 - 32 + 4 = 259 and 35 -
// 16 = 19. Painting, taps and tooltips all use this rectangle, which keeps them aligned.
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
    // The half-pixel inset puts the 1 px pen's centre in the middle of the edge pixels, so the
    // border stays sharp and inside the card.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);

    const QRect iconRect(box.left() + kPadding, box.center().y() - kIcon / 2, kIcon, kIcon);
    glyphIcon(m_icon, m_accent).paint(painter, iconRect);

    const QRect trash = deleteButtonRect(option.rect);
    const bool deletable = index.data(ChatCardModel::deletableRole).toBool();
    const QColor trashInk = AppColors::withAlpha(AppColors::kWhite, deletable ? 0.7 : 0.25);
    // The glyph gets 20 px of the 32 px button; the rest only widens the area that takes taps.
    glyphIcon(app_glyphs::trash(), trashInk).paint(painter, trash.adjusted(6, 6, -6, -6));

    // The keyboard's place: the card or its delete button.
    const auto* list = qobject_cast<const ChatCardList*>(option.widget);
    // The cast gives null when another kind of view uses this delegate, and then no ring is drawn.
    if (list != nullptr && list->hasFocus() && list->currentIndex() == index) {
        painter->setPen(QPen(AppTheme::scheme().primary, 2));
        painter->setBrush(Qt::NoBrush);
        if (list->onDeleteButton()) {
            painter->drawEllipse(QRectF(trash).adjusted(1, 1, -1, -1));
        } else {
            painter->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), AppRadii::kCorner12, AppRadii::kCorner12);
        }
    }

    const int textLeft = iconRect.right() + kPadding;
    // The text takes what is left between icon and button. In a row 300 wide the icon ends at x
    // 35, so the text starts at 47 and is 259 - 8 - 47 = 204 wide.
    const QRect text(textLeft, box.top() + 10, trash.left() - 8 - textLeft, box.height() - 20);
    const QFont titleFont = AppFonts::kDemiBold14.applyTo(option.font);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(AppColors::kWhite));
    const QString title = titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft, title);

    const QFont subtitleFont = AppFonts::kRegular12.applyTo(option.font);
    const QFontMetrics subtitleMetrics(subtitleFont);
    painter->setFont(subtitleFont);
    painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.6));
    const QStringList lines = index.data(ChatCardModel::subtitleRole).toString().split('\n');
    int y = text.top() + titleMetrics.height() + 2;
    // Lines after the second are not drawn, as the card's height is fixed.
    for (int i = 0; i < lines.size() && i < 2; ++i) {
        const QString line = subtitleMetrics.elidedText(lines[i], Qt::ElideRight, text.width());
        painter->drawText(QRect(text.left(), y, text.width(), subtitleMetrics.height()), Qt::AlignLeft, line);
        y += subtitleMetrics.height();
    }
    painter->restore();
}

// The height doesn't depend on the content, which the list relies on when it declares its item
// sizes uniform.
QSize ChatCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kCardHeight + kCardGap};
}

void ChatCardDelegate::open(const QModelIndex& index) {
    if (index.isValid()) {
        emit opened(index.data(ChatCardModel::idRole).toString());
    }
}

// Checks the role again because the list calls this for the Delete key without looking whether the
// card can be deleted.
void ChatCardDelegate::requestDelete(const QModelIndex& index) {
    if (index.isValid() && index.data(ChatCardModel::deletableRole).toBool()) {
        emit deleteRequested(index.data(ChatCardModel::idRole).toString());
    }
}

bool ChatCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    // Acting on the release alone gives one signal per click; other events are left to the view.
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A release in the gap under the card belongs to the row but opens nothing.
    if (mouse->button() != Qt::LeftButton || !cardRect(option.rect).contains(mouse->position().toPoint())) {
        return false;
    }
    const QString id = index.data(ChatCardModel::idRole).toString();
    if (deleteButtonRect(option.rect).contains(mouse->position().toPoint())) {
        if (index.data(ChatCardModel::deletableRole).toBool()) {
            emit deleteRequested(id);
        }
        // Handled even when the card can't be deleted, so a tap on the dimmed button doesn't fall
        // through and open the card.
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

// Takes over both the model and the delegate by becoming their parent, so neither may be null or
// be expected to outlive the list.
ChatCardList::ChatCardList(ChatCardModel* model, ChatCardDelegate* delegate, QWidget* parent)
    : QListView(parent), m_delegate(delegate) {
    model->setParent(this);
    delegate->setParent(this);
    setModel(model);
    setItemDelegate(delegate);
    setUpCardListView(*this);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Cards"));
    setProperty(FocusRing::kDrawsOwnFocus, true);
    // From the keyboard; the pointer's taps come through the delegate.
    connect(this, &QListView::activated, this, [this](const QModelIndex& index) {
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            return;
        }
        // Enter, Return and Space all arrive here, and the flag decides which part of the row they
        // act on.
        if (m_onDelete) {
            m_delegate->requestDelete(index);
        } else {
            m_delegate->open(index);
        }
    });
}

// A row outside the model yields an empty value and so counts as not deletable.
bool ChatCardList::deletable(int row) const {
    return model()->index(row, 0).data(ChatCardModel::deletableRole).toBool();
}

// Asking for the button of a card that can't be deleted lands on the card instead. The explicit
// update is needed because a move between a card and its own button leaves the current index
// unchanged, so the view has no reason of its own to repaint the ring.
void ChatCardList::moveTo(int row, bool onDelete) {
    m_onDelete = onDelete && deletable(row);
    setCurrentIndex(model()->index(row, 0));
    scrollTo(currentIndex());
    viewport()->update();
}

// Tab walks the parts inside the list before the focus leaves it. With a deletable row 0 and a
// fixed row 1 it goes card 0, button 0, card 1, then out through the base class; backwards it
// takes the same stops in reverse. Without a current row the base class moves the focus at once.
bool ChatCardList::focusNextPrevChild(bool next) {
    const int rows = model()->rowCount();
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (hasFocus() && row >= 0) {
        // The parts in reading order: card, its delete button, the next card.
        if (next && !m_onDelete && deletable(row)) {
            moveTo(row, true);
            return true;
        }
        if (next && row + 1 < rows) {
            moveTo(row + 1, false);
            return true;
        }
        if (!next && m_onDelete) {
            moveTo(row, false);
            return true;
        }
        if (!next && row > 0) {
            moveTo(row - 1, true);
            return true;
        }
    }
    return QListView::focusNextPrevChild(next);
}

// Tab enters at the first card and Shift+Tab at the last row's button, or its card if it has none
// to offer. Focus gained for another reason doesn't reset the place. The move follows the base
// handler so that its result stands.
void ChatCardList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    const int rows = model()->rowCount();
    if (rows > 0 && event->reason() == Qt::TabFocusReason) {
        moveTo(0, false);
    } else if (rows > 0 && event->reason() == Qt::BacktabFocusReason) {
        moveTo(rows - 1, true);
    }
}

void ChatCardList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // The keypad flag is ignored so that keypad keys work like the main ones; with Shift, Ctrl or
    // Alt held the key goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier;
    if (current.isValid() && plain) {
        switch (event->key()) {
            case Qt::Key_Space:
                if (!event->isAutoRepeat()) {
                    // Emitting the signal, rather than opening the card here, lets Space follow
                    // the same choice between card and button as Enter.
                    emit activated(current);
                }
                return;
            case Qt::Key_Delete:
                m_delegate->requestDelete(current);
                return;
            case Qt::Key_Left:
            case Qt::Key_Right:
                // Right asks for the delete button and Left for the card, within the same row.
                moveTo(current.row(), event->key() == Qt::Key_Right);
                return;
            case Qt::Key_Up:
            case Qt::Key_Down: {
                const int row = current.row() + (event->key() == Qt::Key_Down ? 1 : -1);
                if (row >= 0 && row < model()->rowCount()) {
                    // The part is kept from row to row, but a fixed card resets it: going down
                    // from button 0 past a fixed row 1 gives card 1 and then card 2, even if row 2
                    // can be deleted. At either end the key is consumed without moving.
                    moveTo(row, m_onDelete);
                }
                return;
            }
            default:
                break;
        }
    }
    QListView::keyPressEvent(event);
}

#include "moc_chat_card_list.cpp"
