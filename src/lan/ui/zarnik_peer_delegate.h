#pragma once

#include <QStyledItemDelegate>

// Draws a peer row as a card: its title over its detail line, and for a found channel a "Join" button at the
// right, which reports a click through joinClicked.
class ZarnikPeerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 56;
    static constexpr int kRowGap = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The Join button inside a row's rectangle.
    static QRect joinButtonRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void joinClicked(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
