/*
 * Lays personas out in wrapped rows of four cells whose size follows the viewport's width. One
 * calculation, cellFor(), feeds the initial cell, the cell after a resize and the height reported
 * to the surrounding layout, so the rows drawn and the room asked for them agree. New personas or
 * a new cell size must be followed by updateGeometry(), because both can change that height.
 * Clicks and Return look the persona up in the model and leave through the same picked() signal,
 * while wheel events go on to an enclosing scroll area.
 */
#include "persona/ui/emoji_persona_grid_view.h"

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include "persona/ui/emoji_persona_grid_model.h"
#include "persona/ui/emoji_pick_tile_delegate.h"
#include "widgets/card_list_view.h"

namespace {

constexpr double kTileWidthPerHeight = 0.92;
constexpr int kHintWidth = 360;

}  // namespace

EmojiPersonaGridView::EmojiPersonaGridView(QWidget* parent)
    : QListView(parent), m_model(new EmojiPersonaGridModel(this)) {
    setModel(m_model);
    setItemDelegate(new EmojiPickTileDelegate(this));
    setUpCardListView(*this);
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // The view can take one item's size for the whole list, which holds because the delegate
    // answers with the grid size.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setGridSize(cellFor(kHintWidth));

    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const EmojiPersonaRef persona = m_model->personaAt(index)) {
            emit picked(persona);
        }
    });
}

// The number of rows may change with the list, so the layout has to ask for the height again.
void EmojiPersonaGridView::setPersonas(EmojiPersonaList personas) {
    m_model->setPersonas(std::move(personas));
    updateGeometry();
}

const EmojiPersonaList& EmojiPersonaGridView::personas() const {
    return m_model->personas();
}

// Takes off the same half gap as the delegate does when it paints, so the result is the visible
// tile and not its whole cell.
QRect EmojiPersonaGridView::tileRect(int row) const {
    const QModelIndex index = m_model->index(row);
    if (!index.isValid()) {
        return {};
    }
    const int gap = EmojiPickTileDelegate::kHalfGap;
    return visualRect(index).adjusted(gap, gap, -gap, -gap);
}

// For 360 px a cell is 359 / 4 = 89 wide; its tile is 81 wide and 81 / 0.92, rounded to 88, tall,
// so the cell is 89 × 96. The lower bound of 36 px leaves a tile 1 px wide when the view has no
// width yet.
QSize EmojiPersonaGridView::cellFor(int width) {
    // The list wraps a row once it reaches the last pixel, so the cells leave that pixel free.
    const int cellWidth = std::max(width - 1, kColumns * (2 * EmojiPickTileDelegate::kHalfGap + 1)) / kColumns;
    const int tileWidth = cellWidth - 2 * EmojiPickTileDelegate::kHalfGap;
    return {cellWidth, qRound(tileWidth / kTileWidthPerHeight) + 2 * EmojiPickTileDelegate::kHalfGap};
}

// Rounds up to whole rows: 9 personas make (9 + 3) / 4 = 3 rows, 288 px at a width of 360. An
// empty list has no height.
int EmojiPersonaGridView::heightForWidth(int width) const {
    const int rows = (m_model->rowCount() + kColumns - 1) / kColumns;
    return rows * cellFor(width).height();
}

QSize EmojiPersonaGridView::sizeHint() const {
    return {kHintWidth, heightForWidth(kHintWidth)};
}

void EmojiPersonaGridView::resizeEvent(QResizeEvent* event) {
    const QSize cell = cellFor(viewport()->width());
    // Whole-pixel division gives neighbouring widths the same cell, as 359 and 360 both give 89,
    // and then no new layout is requested.
    if (cell != gridSize()) {
        setGridSize(cell);
        updateGeometry();
    }
    QListView::resizeEvent(event);
}

void EmojiPersonaGridView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Without a persona at the current index the key goes on to the base class.
        if (const EmojiPersonaRef persona = m_model->personaAt(currentIndex())) {
            emit picked(persona);
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void EmojiPersonaGridView::wheelEvent(QWheelEvent* event) {
    // The nearest scroll area above takes the event through its viewport, where it handles wheel
    // input. With none above, the event is left ignored.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(above)) {
            QCoreApplication::sendEvent(area->viewport(), event);
            return;
        }
    }
    event->ignore();
}

#include "moc_emoji_persona_grid_view.cpp"
