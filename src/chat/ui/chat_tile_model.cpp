#include "chat/ui/chat_tile_model.h"

#include <algorithm>

namespace {

bool sameTile(const chat_folder::ChatTile& a, const chat_folder::ChatTile& b) {
    return a.title == b.title && a.preview == b.preview && a.turnCount == b.turnCount && a.selected == b.selected &&
           a.busy == b.busy;
}

}  // namespace

void ChatTileModel::setTiles(std::vector<chat_folder::ChatTile> tiles) {
    if (tiles.size() != m_tiles.size()) {
        beginResetModel();
        m_tiles = std::move(tiles);
        endResetModel();
        return;
    }
    for (std::size_t row = 0; row < tiles.size(); ++row) {
        if (!sameTile(tiles[row], m_tiles[row])) {
            m_tiles[row] = std::move(tiles[row]);
            const QModelIndex changed = index(static_cast<int>(row));
            emit dataChanged(changed, changed);
        }
    }
}

bool ChatTileModel::anyBusy() const {
    return std::any_of(m_tiles.begin(), m_tiles.end(), [](const chat_folder::ChatTile& tile) { return tile.busy; });
}

int ChatTileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_tiles.size());
}

QVariant ChatTileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const chat_folder::ChatTile& tile = m_tiles[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return tile.title;
        case PreviewRole:
            return tile.preview;
        case TrailingRole:
            return chat_folder::tileTrailing(tile);
        case SelectedRole:
            return tile.selected;
        case BusyRole:
            return tile.busy;
        default:
            return {};
    }
}
