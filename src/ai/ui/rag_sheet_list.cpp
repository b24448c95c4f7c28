/*
 * Configures a transparent list whose cards RagCardDelegate handles, scrolling by pixels and
 * laying items out in batches.
 */
#include "ai/ui/rag_sheet_list.h"

#include "ai/ui/rag_card_delegate.h"

RagSheetList::RagSheetList(int cardGap, int sourceGap, QWidget* parent) : QListView(parent) {
    setItemDelegate(new RagCardDelegate(cardGap, sourceGap, this));
    setLayoutMode(QListView::Batched);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Selection is off, so editing hangs on the current item: CurrentChanged opens an editor as
    // soon as another card becomes current.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setStyleSheet("QListView { background: transparent; }");
    viewport()->setAutoFillBackground(false);
}
