#pragma once

#include <vector>

#include <QWidget>

#include "persona/emoji_catalog.h"

class EmojiPickTile;
class QHBoxLayout;
class QScrollArea;

// The picker's quick picks: the caption "QUICK PICK" over a row 92 px high that scrolls sideways, with one slot
// per quick-pick name, 10 px apart. A name the catalog lacks leaves its slot empty and of no width; the gaps
// around it stay.
class EmojiQuickPickRow : public QWidget {
    Q_OBJECT

public:
    explicit EmojiQuickPickRow(QWidget* parent = nullptr);

    // Fills the slots from the catalog, with the echo codex's captured marks as they are now.
    void setCatalog(const EmojiPersonaList& all);
    // The tiles in slot order; the empty slots are left out.
    std::vector<EmojiPickTile*> tiles() const;

signals:
    void picked(const EmojiPersonaRef& persona);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The row keeps its 92 px for the tiles and grows by the scroll bar when the slots are wider than it.
    void fitHeight();

    QWidget* m_strip;
    QHBoxLayout* m_slots;
    QScrollArea* m_scroll;
};
