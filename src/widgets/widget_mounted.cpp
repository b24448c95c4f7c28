#include "widgets/widget_mounted.h"

#include "widgets/app_navigator.h"

bool widgetMounted(const QPointer<QWidget>& widget) {
    if (widget.isNull()) {
        return false;
    }
    const AppNavigator* navigator = AppNavigator::of(widget->parentWidget());
    // Routes are the navigator's children; a widget outside every navigator is shown as long as it exists.
    return navigator == nullptr || navigator->routeOf(widget) != nullptr;
}
