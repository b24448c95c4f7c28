#pragma once

#include <QRect>

struct EmojiPersona;
class QPainter;

// How one persona tile of the picker looks: a quick-pick tile (compact) or a grid tile, captured or not, and
// lit while the pointer is over it or it is pressed.
struct EmojiPickTileLook {
    bool captured = false;
    bool compact = false;
    bool lit = false;
};

// Paints the tile into the box: a faint rounded surface with the persona's image inset; a persona not captured
// yet gets a violet hairline and the explore glyph at the top right.
void paintEmojiPickTile(QPainter& painter, const QRect& box, const EmojiPersona& persona, EmojiPickTileLook look);
