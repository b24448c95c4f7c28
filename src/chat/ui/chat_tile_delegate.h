#pragma once

#include <QStyledItemDelegate>

// Paints a chat tile: the avatar, the title over up to two lines of preview, and at the right the turn count or,
// while busy, a turning arc at the delegate's current angle.
class ChatTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 70;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setSpinnerAngle(int degrees) { m_angle = degrees; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_angle = 0;
};
