#pragma once

#include <QFuture>
#include <QVariant>

class QWidget;

// The menu of a filled party slot, a bottom sheet with "Change echo" and "Remove from party". Completes with the
// chosen EchoSlotMenuChoice as an int, or an invalid value when the menu was dismissed.
QFuture<QVariant> showEchoSlotMenu(const QWidget* context);
