#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QListView>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "widgets/keyed_list_model.h"

// One card of a home tab's list.
struct ChatCard {
    QString id;
    QString title;
    QString subtitle;
    bool deletable = true;

    bool operator==(const ChatCard&) const = default;
};

// The cards of a home tab, kept by id: a new list edits the rows in place (see KeyedListModel).
class ChatCardModel : public KeyedListModel<ChatCard> {
    Q_OBJECT

public:
    enum Role { idRole = Qt::UserRole + 1, subtitleRole, deletableRole };

    using KeyedListModel::KeyedListModel;

    void setCards(std::vector<ChatCard> cards) { setRows(std::move(cards)); }
    const std::vector<ChatCard>& cards() const { return rows(); }

    QVariant data(const QModelIndex& index, int role) const override;
};

// Paints a card (the kind's icon in its accent, the title on one line, the subtitle on up to two, a delete
// button at the end) and tells a tap on the card from a tap on its delete button.
class ChatCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    ChatCardDelegate(QPainterPath icon, QColor accent, QString deleteTooltip, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The delete button of a card drawn in `card`.
    static QRect deleteButtonRect(const QRect& card);
    // What a tap on the card or on its delete button does, for the keyboard.
    void open(const QModelIndex& index);
    void requestDelete(const QModelIndex& index);

signals:
    void opened(const QString& id);
    void deleteRequested(const QString& id);

private:
    QPainterPath m_icon;
    QColor m_accent;
    QString m_deleteTooltip;
};

// The scrolling list of a home tab. With the keyboard, Tab goes from a card to its delete button and on to the next
// card, Up and Down move between cards and Left and Right between a card and its delete button; Space, Enter or
// Return press what has the focus and Delete asks to delete the card.
class ChatCardList : public QListView {
    Q_OBJECT

public:
    ChatCardList(ChatCardModel* model, ChatCardDelegate* delegate, QWidget* parent = nullptr);

    // The keyboard is on the current card's delete button rather than on the card.
    bool onDeleteButton() const { return m_onDelete; }

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool deletable(int row) const;
    void moveTo(int row, bool onDelete);

    ChatCardDelegate* m_delegate;
    bool m_onDelete = false;
};
