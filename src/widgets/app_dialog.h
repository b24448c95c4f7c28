#pragma once

#include <vector>

#include <QFuture>
#include <QString>
#include <QVariant>

class QWidget;

struct AppDialogAction {
    QString label;
    // What the dialog completes with when this action is chosen.
    QVariant value;
    // The filled (primary) button; the others are text buttons.
    bool primary = false;
    bool destructive = false;
};

struct AppDialogOptions {
    QString title;
    // Plain text.
    QString message;
    // Shown under the message; the dialog takes it over. May be null.
    QWidget* body = nullptr;
    std::vector<AppDialogAction> actions;
    // A tap on the scrim or Escape closes the dialog without a value.
    bool dismissible = true;
};

// Opens a dialog route on the navigator above the context; completes with the chosen action's value, or an
// invalid QVariant when dismissed or when there is no navigator.
QFuture<QVariant> showAppDialog(const QWidget* context, const AppDialogOptions& options);

// Pops the route (dialog, sheet, popup or page) that holds the widget, completing it with the value.
// False when the widget is in no route.
bool closeRoute(const QWidget* widget, const QVariant& value = {});
