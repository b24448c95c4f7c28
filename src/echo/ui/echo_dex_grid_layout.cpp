/*
 * Places items in a grid whose columns and cell sizes come from m_geometry for the width at hand.
 * Height queries and placement call the same function, so the height reported for a width fits the
 * cells later placed in it.
 */
#include "echo/ui/echo_dex_grid_layout.h"

#include <cmath>
#include <utility>

namespace {

// A width the grid reports when asked for its size without a width.
constexpr int kEchoDexHintWidth = 480;

}  // namespace

EchoDexGridLayout::EchoDexGridLayout(QWidget* parent, Geometry geometry)
    : QLayout(parent), m_geometry(std::move(geometry)) {
    setContentsMargins(0, 0, 0, 0);
}

EchoDexGridLayout::~EchoDexGridLayout() {
    // Deletes the layout items but not their widgets, which belong to the parent widget.
    qDeleteAll(m_items);
}

void EchoDexGridLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* EchoDexGridLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* EchoDexGridLayout::takeAt(int index) {
    // Null past the end is what stops loops that call takeAt(0) until the layout is empty.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int EchoDexGridLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const EchoDexGridGeometry grid = m_geometry(width - margins.left() - margins.right());
    // Rounded up so that a fractional last row is not cut off: 300.2 becomes 301.
    return static_cast<int>(std::ceil(grid.heightFor(count()))) + margins.top() + margins.bottom();
}

QSize EchoDexGridLayout::sizeHint() const {
    return {kEchoDexHintWidth, heightForWidth(kEchoDexHintWidth)};
}

QSize EchoDexGridLayout::minimumSize() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void EchoDexGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const EchoDexGridGeometry grid = m_geometry(inner.width());
    for (int index = 0; index < m_items.size(); ++index) {
        // Cells are placed on whole pixels from their exact edges, so the gaps stay even.
        const double x = inner.x() + grid.xOf(index), y = inner.y() + grid.yOf(index);
        const QPoint topLeft(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)));
        // QRect includes its bottom right corner, hence the minus one. With cells 100.4 wide and 8
        // apart, the first covers 0 to 99 and the second, starting at 108.4, covers 108 to 208.
        const QPoint bottomRight(static_cast<int>(std::round(x + grid.cellWidth)) - 1,
                                 static_cast<int>(std::round(y + grid.cellHeight)) - 1);
        m_items.at(index)->setGeometry(QRect(topLeft, bottomRight));
    }
}

#include "moc_echo_dex_grid_layout.cpp"
