#pragma once

#include <utility>
#include <vector>

#include "chat/chat_folder_rules.h"
#include "widgets/keyed_list_model.h"

// The chat tiles of a library, one row per chat in list order, kept by the chat's id: a new list edits the rows in
// place (see KeyedListModel).
class ChatTileModel : public KeyedListModel<chat_folder::ChatTile> {
    Q_OBJECT

public:
    enum Role {
        PreviewRole = Qt::UserRole + 1,
        TrailingRole,  // the turn count as text, empty while busy or without turns
        SelectedRole,
        BusyRole,
    };

    using KeyedListModel::KeyedListModel;

    void setTiles(std::vector<chat_folder::ChatTile> tiles) { setRows(std::move(tiles)); }
    bool anyBusy() const;

    QVariant data(const QModelIndex& index, int role) const override;
};
