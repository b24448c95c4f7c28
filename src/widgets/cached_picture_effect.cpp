#include "widgets/cached_picture_effect.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// The smallest rectangle holding every pixel that is not fully transparent (empty when there is none).
QRect inkedPart(const QPixmap& picture) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(row[first]) == 0) {
            ++first;
        }
        if (first == image.width()) {
            continue;
        }
        int last = image.width() - 1;
        while (qAlpha(row[last]) == 0) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

CachedPictureEffect::CachedPictureEffect(QWidget& widget) : QGraphicsEffect(&widget) {
    widget.setGraphicsEffect(this);
}

void CachedPictureEffect::sourceChanged(ChangeFlags flags) {
    m_picture = QPixmap();
    QGraphicsEffect::sourceChanged(flags);
}

void CachedPictureEffect::draw(QPainter* painter) {
    const CachedEffectPlace place = CachedEffectPlace::of(*painter, sourceBoundingRect(Qt::LogicalCoordinates).size());
    std::optional<QPointF> shift = place.shiftFrom(m_place);
    // Qt keeps the widget's picture in its pixmap cache and removes it there whenever the widget or a child of it
    // is marked for a repaint: the copy kept here is then the last one.
    if (!shift || m_picture.isNull() || m_picture.isDetached()) {
        m_picture = sourcePixmap(Qt::DeviceCoordinates, &m_offset, QGraphicsEffect::NoPad);
        m_inked = inkedPart(m_picture);
        m_place = place;
        shift = QPointF();
    }
    if (m_inked.isEmpty()) {
        return;
    }
    const qreal ratio = m_picture.devicePixelRatio();
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    const QRectF source(m_inked);
    painter->drawPixmap(QRectF(QPointF(m_offset) + source.topLeft() / ratio + *shift, source.size() / ratio), m_picture,
                        source);
    painter->setWorldTransform(transform);
}

#include "moc_cached_picture_effect.cpp"
