/*
 * Changes one set of rows into another in place by position: it cuts the tail, updates the shared
 * part, then adds a new tail. Views therefore get no reset.
 */
#include "lan/ui/zarnik_peer_list_model.h"

#include <algorithm>

void ZarnikPeerListModel::setRows(std::vector<ZarnikPeerRow> rows) {
    const int before = static_cast<int>(m_rows.size());
    const int after = static_cast<int>(rows.size());
    if (after < before) {
        // Going from 5 rows to 3 removes rows 3 to 4; Qt takes both ends as inclusive.
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    for (int i = 0; i < std::min(before, after); ++i) {
        if (m_rows[static_cast<std::size_t>(i)] != rows[static_cast<std::size_t>(i)]) {
            m_rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i)];
            emit dataChanged(index(i), index(i));
        }
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        // The shared rows already equal the new ones, so moving in the whole set adds just the
        // announced tail.
        m_rows = std::move(rows);
        endInsertRows();
    }
}

int ZarnikPeerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ZarnikPeerListModel::data(const QModelIndex& index, int role) const {
    // Checked first because row() throws on an index out of range.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ZarnikPeerRow& peer = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return peer.title;
        case detailRole:
            return peer.detail;
        case joinableRole:
            return peer.joinable;
        default:
            return {};
    }
}

#include "moc_zarnik_peer_list_model.cpp"
