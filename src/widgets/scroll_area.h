#pragma once

#include <Qt>

class QColor;
class QScrollArea;
class QWidget;

struct ScrollAreaLook {
    // The one bar the area scrolls with (vertical: the view takes the area's width; horizontal: a strip scrolled
    // sideways); the other bar is off.
    Qt::Orientation along = Qt::Vertical;
    // Neither the viewport nor the view paints, so what lies under the area shows through.
    bool seeThrough = false;
};

// A scroll area over `view` as the pages use it: no frame, the view resized to the area.
QScrollArea* scrollArea(QWidget* view, QWidget* parent = nullptr, ScrollAreaLook look = {});

// The area, its viewport and its view fill with `color`.
void fillScrollArea(QScrollArea* area, const QColor& color);
