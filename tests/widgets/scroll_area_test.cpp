/*
 * Builds scroll areas with scrollArea() and checks frame, scroll bar policies, background filling
 * and resizing for several looks, then checks that fillScrollArea() colours the area, its viewport
 * and its view alike.
 */
#include "widgets/scroll_area.h"

#include <QColor>
#include <QPalette>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace scroll_area_test {

TEST(ScrollArea, HasNoFrameResizesItsViewScrollsAlongOneBarAndPaintsAsAsked) {
    struct Case {
        const char* name;
        ScrollAreaLook look;
        Qt::ScrollBarPolicy horizontal;
        Qt::ScrollBarPolicy vertical;
        bool filled;  // the viewport and the view paint their background
    };
    // Fields left out of a look keep their defaults, so the empty one stands for a filled column
    // that scrolls vertically.
    const Case cases[] = {
        {"column", {}, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded, true},
        {"see-through column", {.seeThrough = true}, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded, false},
        {"strip", {.along = Qt::Horizontal}, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owns the area, which in turn owns the view, so both are destroyed at the end of each
        // round.
        QWidget parent;
        auto* view = new QWidget;
        QScrollArea* area = scrollArea(view, &parent, c.look);
        EXPECT_EQ(area->parentWidget(), &parent);
        EXPECT_EQ(area->widget(), view);
        EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(area->horizontalScrollBarPolicy(), c.horizontal);
        EXPECT_EQ(area->verticalScrollBarPolicy(), c.vertical);
        EXPECT_EQ(area->viewport()->autoFillBackground(), c.filled);
        EXPECT_EQ(view->autoFillBackground(), c.filled);
        EXPECT_TRUE(area->widgetResizable()) << "the view is resized to the area";
    }
}

TEST(ScrollArea, AFilledAreaPaintsEveryLayerInTheColour) {
    auto* view = new QWidget;
    QScrollArea* area = scrollArea(view);
    const QColor sheet(0x20, 0x24, 0x30);
    fillScrollArea(area, sheet);
    // The cast gives the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* layer : {static_cast<QWidget*>(area), area->viewport(), view}) {
        EXPECT_TRUE(layer->autoFillBackground());
        EXPECT_EQ(layer->palette().color(QPalette::Window), sheet);
    }
    // This area was given no parent, so it is deleted by hand, and its view goes with it.
    delete area;
}

}  // namespace scroll_area_test
