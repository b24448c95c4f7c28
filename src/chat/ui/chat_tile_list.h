#pragma once

#include <QListView>
#include <QTimer>

#include "chat/chat_folder_rules.h"

class ChatTileDelegate;
class ChatTileModel;

// The chat tiles as a list as tall as its rows (the folder view scrolls it); a click on a tile reports its row.
// While a tile is busy its arc turns.
class ChatTileList : public QListView {
    Q_OBJECT

public:
    explicit ChatTileList(QWidget* parent = nullptr);

    void setTiles(std::vector<chat_folder::ChatTile> tiles);
    ChatTileModel* tileModel() const { return m_model; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tapped(int row);

private:
    ChatTileModel* m_model;
    ChatTileDelegate* m_delegate;
    QTimer m_turn;
    int m_angle = 0;
};
