#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints one voter card of the live vote from SwarmLiveEntriesModel's roles: the avatar at the left, the name in
// upper case with the activity mark while the voter is asked or the vote word's badge once done, and the display
// text below ("..." while pending and still empty). The border takes the vote colour once the voter is done.
class SwarmLiveCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The cards wrap their text to the view's width.
    explicit SwarmLiveCardDelegate(QAbstractItemView* view);

    // The activity marks' turn, in degrees.
    void setSpinAngle(int angle) { m_angle = angle; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card's lower text: the display text, or "..." while the voter is pending and has none yet.
    static QString shownText(const QModelIndex& index);
    // The badge's text: the vote word in upper case once done; "" for no badge.
    static QString badgeText(const QModelIndex& index);

private:
    int textWidth(int cardWidth) const;

    QAbstractItemView* m_view;
    int m_angle = 0;
};
