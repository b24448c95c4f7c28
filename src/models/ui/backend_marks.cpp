/*
 * Gives each backend its vector mark, two taken from the shared glyphs and one drawn here.
 */
#include "models/ui/backend_marks.h"

#include "base/glyph_paths.h"
#include "widgets/app_glyphs.h"

namespace {

// Four squares of 7 units starting at 4 and 13: 2 units between them, and 4 units of margin on
// each side, as 13 + 7 = 20.
QPainterPath grid() {
    QPainterPath path;
    for (const double x : {4.0, 13.0}) {
        for (const double y : {4.0, 13.0}) {
            path.addRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
        }
    }
    return path;
}

}  // namespace

QPainterPath backendMark(AIInferenceBackend backend) {
    switch (backend) {
        case AIInferenceBackend::gpu:
            return app_glyphs::lightning();
        case AIInferenceBackend::cpuSimd:
            return app_glyphs::gauge({16.5, 9}, 2.2);
        case AIInferenceBackend::cpuTiled:
            break;
    }
    return grid();
}
