/*
 * Sets up QScrollArea with one usable direction and handles its background, which is spread over
 * three stacked widgets: the area, the viewport and the view. scrollArea() installs the view,
 * which the area then owns.
 */
#include "widgets/scroll_area.h"

#include <QColor>
#include <QPalette>
#include <QScrollArea>

QScrollArea* scrollArea(QWidget* view, QWidget* parent, ScrollAreaLook look) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    if (look.along == Qt::Vertical) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    area->setWidget(view);
    if (look.seeThrough) {
        area->viewport()->setAutoFillBackground(false);
        // setWidget turned the view's fill on.
        view->setAutoFillBackground(false);
    }
    return area;
}

// The area must already have its view, since widget() is null before that and the loop
// dereferences it.
void fillScrollArea(QScrollArea* area, const QColor& color) {
    QPalette background = area->palette();
    background.setColor(QPalette::Window, color);
    for (QWidget* layer : {static_cast<QWidget*>(area), area->viewport(), area->widget()}) {
        layer->setPalette(background);
        layer->setAutoFillBackground(true);
    }
}
