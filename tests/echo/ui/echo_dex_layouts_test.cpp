// The dex grid and the chip rows: where they place their items for a width.

#include <set>
#include <vector>

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "echo/ui/echo_dex_grid_layout.h"
#include "echo/ui/echo_wrap_layout.h"

namespace {

// A widget with a fixed size hint.
class DexLayoutBox : public QWidget {
public:
    // The box is made without a parent; adding it to a layout installed on a widget reparents it,
    // so the stack widget of each test deletes it.
    explicit DexLayoutBox(QSize hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

TEST(EchoDexGridLayout, ColumnsGapsAndAspectFollowTheGridWidth) {
    struct Case {
        int width;
        std::size_t columns;
    };
    // The widths sit on both sides of each change in column count, 479 to 480, 679 to 680 and 899
    // to 900, so a limit that is off by one pixel fails.
    for (const Case& c : {Case{479, 2}, Case{480, 3}, Case{679, 3}, Case{680, 4}, Case{899, 4}, Case{900, 5}}) {
        SCOPED_TRACE(c.width);
        QWidget grid;
        auto* layout = new EchoDexGridLayout(&grid);
        std::vector<QWidget*> cells;
        // Eleven cells leave the last row part full at 2, 3, 4 and 5 columns (11 = 2 * 5 + 1), and
        // cells[c.columns] is then the first cell of the second row.
        for (int i = 0; i < 11; ++i) {
            cells.push_back(new DexLayoutBox(QSize(50, 50)));
            layout->addWidget(cells.back());
        }
        const int height = layout->heightForWidth(c.width);
        layout->setGeometry(QRect(0, 0, c.width, height));

        // The set drops repeated x values, so its size is the number of columns however many rows
        // there are.
        std::set<int> lefts;
        for (const QWidget* cell : cells) {
            lefts.insert(cell->x());
        }
        EXPECT_EQ(lefts.size(), c.columns);
        const QRect first = cells[0]->geometry(), second = cells[1]->geometry(), below = cells[c.columns]->geometry();
        // QRect::right() is left + width - 1, hence the extra - 1: a cell over 0 to 99 and the
        // next at 108 are 108 - 99 - 1 = 8 apart. The tolerance of 1 allows for whole pixels.
        EXPECT_NEAR(second.left() - first.right() - 1, 8, 1);
        EXPECT_NEAR(below.top() - first.bottom() - 1, 8, 1);
        EXPECT_EQ(below.left(), 0);
        EXPECT_NEAR(static_cast<double>(first.width()) / first.height(), 0.82, 0.01);
        EXPECT_NEAR(cells[c.columns - 1]->geometry().right(), c.width - 1, 1) << "the row fills the width";
        EXPECT_NEAR(cells.back()->geometry().bottom(), height - 1, 1) << "the height holds the last row";
    }
}

TEST(EchoDexGridLayout, AGridWithItsOwnGeometryKeepsThreeColumnsAtAnyWidth) {
    for (const int width : {300, 1000}) {
        SCOPED_TRACE(width);
        QWidget grid;
        // The callback fixes three columns and an aspect of 0.72, where the default geometry goes
        // from 2 to 5 columns with an aspect of 0.82.
        auto* layout = new EchoDexGridLayout(&grid, [](double w) { return echoFixedGridGeometry(w, 3, 0.72); });
        std::vector<QWidget*> cells;
        for (int i = 0; i < 4; ++i) {
            cells.push_back(new DexLayoutBox(QSize(50, 50)));
            layout->addWidget(cells.back());
        }
        const int height = layout->heightForWidth(width);
        layout->setGeometry(QRect(0, 0, width, height));
        const QRect first = cells[0]->geometry();
        EXPECT_NEAR(cells[2]->geometry().right(), width - 1, 1) << "three cells fill a row";
        EXPECT_EQ(cells[3]->geometry().left(), 0);
        EXPECT_NEAR(cells[1]->geometry().left() - first.right() - 1, 8, 1);
        EXPECT_NEAR(static_cast<double>(first.width()) / first.height(), 0.72, 0.01);
        EXPECT_NEAR(cells[3]->geometry().bottom(), height - 1, 1);
    }
}

TEST(EchoWrapLayout, RowsWrapAtTheWidthAndAreCentred) {
    QWidget row;
    auto* layout = new EchoWrapLayout(8, &row);
    std::vector<QWidget*> chips;
    for (const int width : {100, 100, 60, 100}) {
        chips.push_back(new DexLayoutBox(QSize(width, 20)));
        layout->addWidget(chips.back());
    }
    EXPECT_EQ(layout->heightForWidth(1000), 20) << "one row";
    EXPECT_EQ(layout->heightForWidth(300), 48) << "100 + 100 + 60 fit 300 with their gaps; the last wraps";
    // An item exactly as wide as the row still fits, so four rows of 20 with three gaps of 8 make
    // 104.
    EXPECT_EQ(layout->heightForWidth(100), 4 * 20 + 3 * 8) << "one item a row";

    layout->setGeometry(QRect(0, 0, 300, 48));
    // First row 100 + 8 + 100 + 8 + 60 = 276 wide, centred in 300; the second row holds one item.
    EXPECT_EQ(chips[0]->geometry(), QRect(12, 0, 100, 20));
    // Each chip starts 8 after the previous one ends: 12 + 100 + 8 = 120, then 120 + 100 + 8 =
    // 228. The lone chip is centred by its own row's width, (300 - 100) / 2 = 100, and lies at 20
    // + 8 = 28.
    EXPECT_EQ(chips[1]->geometry(), QRect(120, 0, 100, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(228, 0, 60, 20));
    EXPECT_EQ(chips[3]->geometry(), QRect(100, 28, 100, 20));
}

}  // namespace
