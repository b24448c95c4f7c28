/*
 * Shows a ShareRowModel, which it adopts, in a list whose size hint covers all rows.
 */
#include "lan/ui/share_row_list.h"

#include "lan/ui/share_row_delegate.h"
#include "lan/ui/share_row_model.h"
#include "widgets/card_list_view.h"

ShareRowList::ShareRowList(ShareRowModel* model, QWidget* parent) : QListView(parent) {
    model->setParent(this);
    setModel(model);
    setItemDelegate(new ShareRowDelegate(this));
    setUpCardListView(*this);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // A new row count changes sizeHint(); updateGeometry() makes the surrounding layout ask for it
    // again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updateGeometry(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateGeometry(); });
}

QSize ShareRowList::sizeHint() const {
    return {QListView::sizeHint().width(), model()->rowCount() * ShareRowDelegate::kRowHeight};
}

// Width may shrink to nothing, but the height keeps room for each row: four rows need 4 * 58 = 232
// pixels.
QSize ShareRowList::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

#include "moc_share_row_list.cpp"
