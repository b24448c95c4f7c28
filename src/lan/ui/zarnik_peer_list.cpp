/*
 * Ties the peer model to its delegate and sizes the view to its rows, so the surrounding column
 * does the scrolling.
 */
#include "lan/ui/zarnik_peer_list.h"

#include "lan/ui/zarnik_peer_delegate.h"
#include "lan/ui/zarnik_peer_list_model.h"
#include "widgets/card_list_view.h"

ZarnikPeerList::ZarnikPeerList(QWidget* parent) : QListView(parent), m_model(new ZarnikPeerListModel(this)) {
    auto* delegate = new ZarnikPeerDelegate(this);
    setModel(m_model);
    setItemDelegate(delegate);
    setUpCardListView(*this);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // A fixed vertical policy makes the height from sizeHint() binding.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(delegate, &ZarnikPeerDelegate::joinClicked, this, &ZarnikPeerList::joinClicked);
    // The height depends on the row count alone, so added or removed rows ask the layout to
    // measure again, while changed texts do not.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_model, signal, this, [this] { updateGeometry(); });
    }
}

QRect ZarnikPeerList::joinButtonRect(int row) const {
    return ZarnikPeerDelegate::joinButtonRect(visualRect(m_model->index(row)));
}

QSize ZarnikPeerList::sizeHint() const {
    // Three rows give 3 * 56 = 168 pixels, and an empty list gives 0.
    return {QListView::sizeHint().width(), m_model->rowCount() * ZarnikPeerDelegate::kRowHeight};
}

QSize ZarnikPeerList::minimumSizeHint() const {
    return sizeHint();
}

#include "moc_zarnik_peer_list.cpp"
