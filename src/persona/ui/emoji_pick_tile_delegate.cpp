/*
 * Turns a model row into a call of the shared tile painter: the persona and its captured state
 * come from model roles, the pointer state from the style option.
 */
#include "persona/ui/emoji_pick_tile_delegate.h"

#include <QListView>

#include "persona/ui/emoji_persona_grid_model.h"
#include "persona/ui/emoji_pick_tile_painter.h"

void EmojiPickTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const auto persona = index.data(EmojiPersonaGridModel::PersonaRole).value<EmojiPersonaRef>();
    // A row without a persona leaves its cell blank.
    if (!persona) {
        return;
    }
    // An 89 × 96 cell gives an 81 × 88 tile, and two neighbours' insets add up to the 8 px gap.
    const QRect box = option.rect.adjusted(kHalfGap, kHalfGap, -kHalfGap, -kHalfGap);
    paintEmojiPickTile(*painter, box, *persona,
                       {.captured = index.data(EmojiPersonaGridModel::CapturedRole).toBool(),
                        .compact = false,
                        .lit = option.state.testFlag(QStyle::State_MouseOver)});
}

QSize EmojiPickTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The answer follows the view's current grid size, so a resize needs no change here. Outside a
    // list view the default size applies.
    if (const auto* view = qobject_cast<const QListView*>(option.widget)) {
        return view->gridSize();
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

#include "moc_emoji_pick_tile_delegate.cpp"
