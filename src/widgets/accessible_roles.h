#pragma once

#include <QAccessible>

class QWidget;

// Roles for assistive technology of widgets of our own that are no toolkit control: a sheet or a panel is a dialog,
// the notice banner an alert. Set before the widget is first shown.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

// Tells assistive technology that the widget, shown as an alert, has something to say.
void announceAlert(QWidget& widget);

// Installs the interfaces of TapControl and of the roles above, and names an icon button (a button without a text
// or an accessible name of its own) by its tooltip, which says what it does (once; the navigator and both of the
// above call it).
void installAccessibleControls();
