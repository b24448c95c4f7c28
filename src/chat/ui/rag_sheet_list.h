#pragma once

#include <QListView>

// The scrolling list of a retrieval sheet: rows of varying height painted by RagCardDelegate and laid out in
// batches as they scroll into view; a tap on a card turns it into selectable text.
class RagSheetList : public QListView {
    Q_OBJECT

public:
    RagSheetList(int cardGap, int sourceGap, QWidget* parent = nullptr);
};
