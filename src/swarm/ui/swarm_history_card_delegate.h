#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints one past vote of SwarmHistoryModel as a card: the question with an arrow that points down when the card
// is closed and up when open, the summary line and the time; an open card adds the tally bar and one row per vote
// (the vote word in its colour, the voter's name and at most three lines of the answer).
class SwarmHistoryCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The cards wrap their text to the view's width.
    explicit SwarmHistoryCardDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView* m_view;
};
