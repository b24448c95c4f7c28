#pragma once

#include <vector>

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPixmap>
#include <QRectF>

#include "widgets/cached_effect_place.h"

// One picture a drop shadow draws, where it draws it (the painter's device coordinates).
struct CachedShadowPicture {
    QRectF target;
    QImage image;  // or the pixmap
    QPixmap pixmap;
    QRectF source;
};

// QGraphicsDropShadowEffect's shadow, made once per look of its widget: a paint renders the widget with its
// children and blurs it as Qt's effect does, and keeps the two pictures that effect draws (the shadow, then the
// widget); later paints draw those two again, so a widget laid over a moving picture costs two copies a frame.
// They are made again once the widget or a child of it asked for a repaint (Qt then drops the widget's picture
// from its pixmap cache, which the one kept here shares), the shadow's colour, offset or blur changed, or the
// widget was resized or painted at another scale.
class CachedDropShadowEffect : public QGraphicsDropShadowEffect {
    Q_OBJECT

public:
    // Set on the widget, which owns it.
    explicit CachedDropShadowEffect(QWidget& widget);

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    void drop();
    bool fresh() const;
    bool record();

    std::vector<CachedShadowPicture> m_drawn;
    CachedEffectPlace m_place;
};
