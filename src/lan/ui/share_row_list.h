#pragma once

#include <QListView>

class ShareRowModel;

// A list of ShareRowModel rows as tall as its rows, for a page that scrolls as a whole; only the rows in sight
// are painted.
class ShareRowList : public QListView {
    Q_OBJECT

public:
    explicit ShareRowList(ShareRowModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
