#include "widgets/card_list_view.h"

#include <QListView>

void setUpCardListView(QListView& view) {
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setMouseTracking(true);
    view.viewport()->setAutoFillBackground(false);
    view.setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}
