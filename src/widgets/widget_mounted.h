#pragma once

#include <QPointer>
#include <QWidget>

// Whether an asynchronous step may still touch the widget after a wait: it exists and, when it sits inside a
// navigator, the route that holds it is still on the stack (a popped route's content is deleted only later).
bool widgetMounted(const QPointer<QWidget>& widget);
