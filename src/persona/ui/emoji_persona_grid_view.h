#pragma once

#include <QListView>

#include "persona/emoji_catalog.h"

class EmojiPersonaGridModel;

// The picker's grid of personas: four columns of tiles 0.92 times as wide as they are tall, 8 px apart. It
// has no scrolling of its own: it is as tall as its rows for its width, and the picker scrolls it together with
// the quick-pick row. Only the tiles in sight are painted, so a long catalog stays smooth.
class EmojiPersonaGridView : public QListView {
    Q_OBJECT

public:
    static constexpr int kColumns = 4;

    explicit EmojiPersonaGridView(QWidget* parent = nullptr);

    void setPersonas(EmojiPersonaList personas);
    const EmojiPersonaList& personas() const;
    // The tile of the persona at a position of the list, in viewport coordinates; empty outside the list.
    QRect tileRect(int row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // A click on a tile, or Return on the current one.
    void picked(const EmojiPersonaRef& persona);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel scrolls the area around the grid.
    void wheelEvent(QWheelEvent* event) override;

private:
    // One cell of the grid (a tile and half the gap on each side) for the view's width.
    static QSize cellFor(int width);

    EmojiPersonaGridModel* m_model;
};
