/*
 * Fills rows greedily and starts a new one when the next item would not fit. One routine, arrange,
 * both measures for heightForWidth and places for setGeometry, so the two agree on where rows
 * break. Items that report themselves empty, such as hidden widgets, take neither room nor gap.
 * The layout owns its items until takeAt hands one to the caller.
 */
#include "widgets/wrap_layout.h"

#include <algorithm>
#include <vector>

WrapLayout::WrapLayout(int spacing, Rows rows, QWidget* parent) : QLayout(parent), m_gap(spacing), m_rows(rows) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    qDeleteAll(m_items);
}

void WrapLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const {
    // One row of everything.
    int width = 0, height = 0;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            width += (width > 0 ? m_gap : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
    }
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

// A row may hold a single item, so the widest and the tallest hint are enough.
QSize WrapLayout::minimumSize() const {
    QSize widest;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            widest = widest.expandedTo(item->sizeHint());
        }
    }
    return widest.grownBy(contentsMargins());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int y = inner.y();
    std::vector<QLayoutItem*> row;
    int rowWidth = 0, rowHeight = 0;
    const auto finishRow = [&] {
        if (row.empty()) {
            return;
        }
        if (apply) {
            int x = inner.x() + (m_rows == Rows::centred ? std::max(0, (inner.width() - rowWidth) / 2) : 0);
            for (QLayoutItem* item : row) {
                const QSize size = item->sizeHint();
                // An item 20 high in a row 30 high sits 5 below the row's top.
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
                x += size.width() + m_gap;
            }
        }
        y += rowHeight + m_gap;
        row.clear();
        rowWidth = rowHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // With a gap of 8 and 100 to fill, 40 and 40 take 88; a 30 would need 126, so it wraps. An
        // item wider than the whole width gets a row of its own.
        if (!row.empty() && rowWidth + m_gap + size.width() > inner.width()) {
            finishRow();
        }
        rowWidth += (row.empty() ? 0 : m_gap) + size.width();
        rowHeight = std::max(rowHeight, size.height());
        row.push_back(item);
    }
    finishRow();
    // The last row added a gap after it too: rows of 20 and 30 with a gap of 8 move y by 66, of
    // which 58 is used.
    const int used = y > inner.y() ? y - m_gap - inner.y() : 0;
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}

#include "moc_wrap_layout.cpp"
