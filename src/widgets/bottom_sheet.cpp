/*
 * Wraps content in a sheet frame, passes the options on as dynamic properties and pushes the frame
 * as a route. The properties go on the frame because that, not the caller's widget, is the content
 * the navigator receives.
 */
#include "widgets/bottom_sheet.h"

#include "widgets/app_navigator.h"
#include "widgets/bottom_sheet_frame.h"

QFuture<QVariant> showBottomSheet(const QWidget* context, QWidget* content, const BottomSheetOptions& options) {
    AppNavigator* navigator = AppNavigator::of(context);
    if (navigator == nullptr) {
        // With no navigator to take the content over, it is destroyed here, and the caller gets a
        // finished future with an invalid value.
        delete content;
        return QtFuture::makeReadyFuture(QVariant());
    }
    auto* frame = new BottomSheetFrame(content, options.background, options.topCornerRadius, options.showDragHandle,
                                       options.dismissible);
    frame->setMaximumWidth(640);
    frame->setProperty(AppNavigator::kSheetMaxHeightFraction,
                       options.fullHeight ? 1.0 : AppNavigator::kDefaultSheetMaxHeightFraction);
    frame->setProperty(AppNavigator::kRouteDismissible, options.dismissible);
    if (options.draggableExtent) {
        frame->setDraggableExtent(*options.draggableExtent);
    }
    return navigator->push(RouteKind::BottomSheet, frame, AppNavigator::Transition::Default, "bottomSheet");
}
