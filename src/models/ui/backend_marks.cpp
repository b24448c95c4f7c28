#include "models/ui/backend_marks.h"

#include "widgets/glyph_icon.h"

namespace {

QPainterPath grid() {
    QPainterPath path;
    for (const double x : {4.0, 13.0}) {
        for (const double y : {4.0, 13.0}) {
            path.addRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
        }
    }
    return path;
}

QPainterPath bolt() {
    QPainterPath path;
    path.moveTo(13.5, 2);
    path.lineTo(5, 13.5);
    path.lineTo(11, 13.5);
    path.lineTo(10, 22);
    path.lineTo(19, 10);
    path.lineTo(13, 10);
    path.closeSubpath();
    return path;
}

QPainterPath speedometer() {
    QPainterPath dial;
    dial.arcMoveTo(QRectF(3, 5, 18, 18), 200);
    dial.arcTo(QRectF(3, 5, 18, 18), 200, -220);
    QPainterPath hub;
    hub.addEllipse(QPointF(12, 14), 2, 2);
    return glyphStroke(dial, 2.2).united(glyphStroke(glyphLine({12, 14}, {16.5, 9}), 2.2)).united(hub);
}

}  // namespace

QPainterPath backendMark(AIInferenceBackend backend) {
    switch (backend) {
        case AIInferenceBackend::gpu:
            return bolt();
        case AIInferenceBackend::cpuSimd:
            return speedometer();
        case AIInferenceBackend::cpuTiled:
            break;
    }
    return grid();
}
