#pragma once

#include <vector>

#include <QScrollArea>

// The scrolling body of a panel laid over the world: menu parts in a column at the panel's width, on the panel's
// own background, running to the lower edge.
class MenuList : public QScrollArea {
    Q_OBJECT

public:
    // Takes the items over.
    explicit MenuList(const std::vector<QWidget*>& items, QWidget* parent = nullptr);
};
