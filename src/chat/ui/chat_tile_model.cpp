/*
 * Answers the view and the delegate from the rows the base class holds, with one role for each
 * thing a tile shows.
 */
#include "chat/ui/chat_tile_model.h"

#include <algorithm>

bool ChatTileModel::anyBusy() const {
    return std::any_of(rows().begin(), rows().end(), [](const chat_folder::ChatTile& tile) { return tile.busy; });
}

QVariant ChatTileModel::data(const QModelIndex& index, int role) const {
    // The bounds are checked before rows() is indexed; a row past the end gives an empty variant,
    // as an unknown role does.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const chat_folder::ChatTile& tile = rows()[static_cast<std::size_t>(index.row())];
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

#include "moc_chat_tile_model.cpp"
