/*
 * Sets up a list view whose painting, sizing and editors come from a RagCardDelegate.
 */
#include "chat/ui/rag_sheet_list.h"

#include "chat/ui/rag_card_delegate.h"
#include "widgets/card_list_view.h"

RagSheetList::RagSheetList(int cardGap, int sourceGap, QWidget* parent) : QListView(parent) {
    setItemDelegate(new RagCardDelegate(cardGap, sourceGap, this));
    setUpCardListView(*this);
    setLayoutMode(QListView::Batched);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // CurrentChanged opens the editor when another row becomes current; SelectedClicked covers a
    // click on the row that is already selected.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
}

#include "moc_rag_sheet_list.cpp"
