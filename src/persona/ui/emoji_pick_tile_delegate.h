#pragma once

#include <QStyledItemDelegate>

// Paints a persona of EmojiPersonaGridModel as a grid tile inside its cell, leaving half the grid's gap on every
// side, lit under the pointer.
class EmojiPickTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Half the space between two tiles.
    static constexpr int kHalfGap = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The list view's whole grid cell.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
