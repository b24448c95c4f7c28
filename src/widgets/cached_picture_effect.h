#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include "widgets/cached_effect_place.h"

// Keeps a widget's picture (with its children) for the paints that follow: a widget laid over a moving picture
// is repainted with every frame under it, and this draws the kept picture again, only its part that holds any
// ink, instead of painting the widget anew. The picture is made again once the widget or a child of it asked for
// a repaint (Qt then drops the widget's picture from its pixmap cache, which the one kept here shares), or the
// widget was resized or painted at another scale.
class CachedPictureEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    // Set on the widget, which owns it.
    explicit CachedPictureEffect(QWidget& widget);

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QPixmap m_picture;
    // Where the picture goes (the painter's device coordinates) and its part that is not fully transparent, in
    // the picture's own pixels.
    QPoint m_offset;
    QRect m_inked;
    CachedEffectPlace m_place;
};
