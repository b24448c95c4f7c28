#pragma once

#include <vector>

#include <QString>
#include <QVariant>

// One button of a dialog.
struct AppDialogAction {
    QString label;
    // What the dialog completes with when this action is chosen.
    QVariant value;
    // The filled (primary) button; the others are text buttons.
    bool primary = false;
    bool destructive = false;
};

// A small dialog, as logic without widgets asks for it; dismissing it completes with an invalid QVariant.
struct AppDialogRequest {
    QString title;
    // Plain text.
    QString message;
    std::vector<AppDialogAction> actions;
    // A tap on the scrim or Escape closes the dialog without a value.
    bool dismissible = true;
};
