#pragma once

#include <optional>

#include <QColor>
#include <QFuture>
#include <QVariant>

#include "base/app_palette.h"
#include "widgets/shared_look.h"

class QWidget;

// A sheet as tall as its drag handle puts it, as parts (0..1) of the window's height: it opens at `initial` and
// is dragged within `min`..`max`; let go below `min` or flung down, it closes.
struct BottomSheetExtent {
    double min = 0;
    double initial = 0;
    double max = 0;
};

struct BottomSheetOptions {
    QColor background = QColor::fromRgb(AppColors::kSheetBackground);
    int topCornerRadius = AppRadii::kCorner16;
    // The sheet may take the window's full height (else at most 9/16 of it).
    bool fullHeight = false;
    bool showDragHandle = true;
    // A tap on the scrim or a drag down closes the sheet without a value.
    bool dismissible = true;
    // The sheet's height follows the drag instead of its content (dismissible only).
    std::optional<BottomSheetExtent> draggableExtent;
};

// Opens the content as a modal bottom sheet of the navigator above the context. The content closes it with
// closeRoute(content, value); the future completes with that value (invalid when dismissed).
QFuture<QVariant> showBottomSheet(const QWidget* context, QWidget* content, const BottomSheetOptions& options = {});
