#pragma once

#include <QStyledItemDelegate>

// Paints a row of a ShareRowModel: a card with the title and the muted subtitle, led by a tick box in a model
// list or closed by the action's pill in a device list; rows that are not interactive are faded. A tap anywhere
// on a ticked row flips its tick; a tap on the pill runs the row's action.
class ShareRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 58;

    explicit ShareRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the action's pill lies in a row drawn in `row`.
    static QRect pillRect(const QRect& row, const QString& label, const QFont& font);
};
