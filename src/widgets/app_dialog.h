#pragma once

#include <QFuture>
#include <QVariant>

#include "app/app_dialog_request.h"

class QWidget;

// Opens a dialog route on the navigator above the context; completes with the chosen action's value, or an
// invalid QVariant when dismissed or when there is no navigator. `body` (may be null) is shown under the message;
// the dialog takes it over.
QFuture<QVariant> showAppDialog(const QWidget* context, const AppDialogRequest& request, QWidget* body = nullptr);

// Pops the route (dialog, sheet, popup or page) that holds the widget, completing it with the value.
// False when the widget is in no route.
bool closeRoute(const QWidget* widget, const QVariant& value = {});
