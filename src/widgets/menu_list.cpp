/*
 * Puts the items into one transparent column inside the scroll area, which scrolls only up and
 * down.
 */
#include "widgets/menu_list.h"

#include <QVBoxLayout>

MenuList::MenuList(const std::vector<QWidget*>& items, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width instead of keeping its own.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet("QScrollArea { background: transparent; }");
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->setStyleSheet("background: transparent;");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    for (QWidget* item : items) {
        column->addWidget(item);
    }
    // Takes the height left over, so a short list stays at the top.
    column->addStretch(1);
    setWidget(content);
}

#include "moc_menu_list.cpp"
