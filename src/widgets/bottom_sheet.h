#pragma once

#include <QColor>
#include <QFuture>
#include <QVariant>

#include "widgets/app_theme.h"

class QWidget;

struct BottomSheetOptions {
    QColor background = QColor::fromRgb(AppColors::kSheetBackground);
    int topCornerRadius = AppRadii::kSheetTop;
    // The sheet may take the window's full height (else at most 9/16 of it).
    bool fullHeight = false;
    bool showDragHandle = true;
    // A tap on the scrim or a drag down closes the sheet without a value.
    bool dismissible = true;
};

// Opens the content as a modal bottom sheet of the navigator above the context. The content closes it with
// closeRoute(content, value); the future completes with that value (invalid when dismissed).
QFuture<QVariant> showBottomSheet(const QWidget* context, QWidget* content, const BottomSheetOptions& options = {});
