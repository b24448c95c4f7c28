#pragma once

#include <vector>

#include <QAbstractListModel>

#include "chat/chat_folder_rules.h"

// The chat tiles of a library, one row per chat in list order. A new list signals only the rows that changed.
class ChatTileModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        PreviewRole = Qt::UserRole + 1,
        TrailingRole,  // the turn count as text, empty while busy or without turns
        SelectedRole,
        BusyRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setTiles(std::vector<chat_folder::ChatTile> tiles);
    bool anyBusy() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<chat_folder::ChatTile> m_tiles;
};
