/*
 * Gives a persona a fixed-size button: QAbstractButton supplies the clicks and the pressed state,
 * and the shared tile painter draws it in its compact look.
 */
#include "persona/ui/emoji_pick_tile.h"

#include <QPainter>

#include "persona/ui/emoji_pick_tile_painter.h"

namespace {

constexpr int kQuickTileWidth = 72;
constexpr int kQuickTileHeight = 92;

}  // namespace

EmojiPickTile::EmojiPickTile(EmojiPersonaRef persona, bool captured, QWidget* parent)
    : QAbstractButton(parent), m_persona(std::move(persona)), m_captured(captured) {
    setCursor(Qt::PointingHandCursor);
    // Reads the member because the parameter has been moved from. The persona must not be null.
    setAccessibleName(m_persona->name);
    // Makes Qt repaint the tile when the pointer enters or leaves, which paintEvent() needs to
    // keep the lit look current.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize EmojiPickTile::sizeHint() const {
    return {kQuickTileWidth, kQuickTileHeight};
}

void EmojiPickTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintEmojiPickTile(painter, rect(), *m_persona,
                       {.captured = m_captured, .compact = true, .lit = underMouse() || isDown()});
}

#include "moc_emoji_pick_tile.cpp"
