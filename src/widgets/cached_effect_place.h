#pragma once

#include <optional>

#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

// Where a cached effect's pictures were made: the painter's world transform and device pixel ratio and the size of
// the widget drawn. The pictures are drawn again under the same scale and ratio, for a widget of the same size,
// shifted by whole pixels only.
struct CachedEffectPlace {
    QTransform transform;
    qreal devicePixelRatio = 1;
    QSizeF sourceSize;

    static CachedEffectPlace of(const QPainter& painter, QSizeF sourceSize) {
        return {painter.worldTransform(), painter.device()->devicePixelRatio(), sourceSize};
    }

    // The shift from the place the pictures were made, when they can be drawn here.
    std::optional<QPointF> shiftFrom(const CachedEffectPlace& made) const {
        const QPointF shift(transform.dx() - made.transform.dx(), transform.dy() - made.transform.dy());
        if (transform.type() > QTransform::TxTranslate || made.transform.type() > QTransform::TxTranslate ||
            devicePixelRatio != made.devicePixelRatio || sourceSize != made.sourceSize ||
            shift.x() != static_cast<int>(shift.x()) || shift.y() != static_cast<int>(shift.y())) {
            return std::nullopt;
        }
        return shift;
    }
};
