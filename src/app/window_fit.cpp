/*
 * Sizes each axis on its own, then centres the result in the available area.
 */
#include "app/window_fit.h"

#include <algorithm>

namespace {

// The window's extent on one axis.
int fittedExtent(int preferred, int available, int margin) {
    const int room = available - 2 * margin;
    // With 800 available and a margin of 20, a preferred 1000 becomes 760, while 500 stays 500.
    return room > 0 ? std::min(preferred, room) : available;
}

}  // namespace

QRect fitWindowToScreen(QSize preferred, QRect available, int margin) {
    const QSize size(fittedExtent(preferred.width(), available.width(), margin),
                     fittedExtent(preferred.height(), available.height(), margin));
    return {available.x() + (available.width() - size.width()) / 2,
            available.y() + (available.height() - size.height()) / 2, size.width(), size.height()};
}
