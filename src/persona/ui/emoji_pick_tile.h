#pragma once

#include <QAbstractButton>

#include "persona/emoji_catalog.h"

// A quick-pick tile of the persona picker: a button 72 px wide holding the persona's image, labelled with its
// name for accessibility. The grid's tiles are painted by EmojiPickTileDelegate in the same look.
class EmojiPickTile : public QAbstractButton {
    Q_OBJECT

public:
    EmojiPickTile(EmojiPersonaRef persona, bool captured, QWidget* parent = nullptr);

    const EmojiPersonaRef& persona() const { return m_persona; }
    bool captured() const { return m_captured; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EmojiPersonaRef m_persona;
    bool m_captured;
};
