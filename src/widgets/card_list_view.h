#pragma once

class QListView;

// Sets a list view up as a bare column of cards that its delegate paints: no frame, no selection, no sideways
// scrolling, hover tracked, the background left to what lies under it.
void setUpCardListView(QListView& view);
