#pragma once

#include <functional>

class QAbstractItemView;
class QListView;
class QModelIndex;
class QPainter;
class QRectF;
class QStyleOptionViewItem;

// Sets a list view up as a bare column of cards that its delegate paints: no frame, no selection, no sideways
// scrolling, hover tracked, the background left to what lies under it.
void setUpCardListView(QListView& view);

// Lets the keyboard open the view's rows as a tap does: Tab gives the view the focus, Up and Down move between the
// rows, Enter, Return or Space open the current one. Its delegate draws the current row with
// paintKeyboardFocus; the view draws no focus ring of its own.
void openRowsFromKeys(QAbstractItemView& view, std::function<void(const QModelIndex&)> open);

// The ring around the card a delegate paints for the current row while the view has the focus.
void paintKeyboardFocus(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& card, double radius);
