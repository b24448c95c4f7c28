#include "echo/ui/echo_icons.h"

#include <algorithm>

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

namespace {

// Glyphs are designed on a 24 × 24 grid.
constexpr double kGrid = 24.0;

// Paints one filled path in its ink, scaled into the requested rectangle.
class EchoGlyphEngine final : public QIconEngine {
public:
    EchoGlyphEngine(QPainterPath glyph, QColor ink) : m_glyph(std::move(glyph)), m_ink(ink) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / kGrid, side / kGrid);
        painter->fillPath(m_glyph, m_ink);
        painter->restore();
    }

    // The default pixmap starts uninitialised; the glyph needs a transparent one.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new EchoGlyphEngine(m_glyph, m_ink); }

private:
    QPainterPath m_glyph;
    QColor m_ink;
};

QPainterPath strokeOf(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// A star whose four points reach `radius` from the centre, its sides curving in towards the centre.
QPainterPath fourPointedStar(QPointF centre, double radius) {
    const QPointF top = centre + QPointF(0, -radius), right = centre + QPointF(radius, 0);
    const QPointF bottom = centre + QPointF(0, radius), left = centre + QPointF(-radius, 0);
    QPainterPath star;
    star.moveTo(top);
    star.quadTo(centre, right);
    star.quadTo(centre, bottom);
    star.quadTo(centre, left);
    star.quadTo(centre, top);
    star.closeSubpath();
    return star;
}

// A head and the rounded top of a body below it.
QPainterPath person(QPointF head, double headRadius, const QRectF& body) {
    QPainterPath shape;
    shape.addEllipse(head, headRadius, headRadius);
    QPainterPath shoulders;
    shoulders.addRoundedRect(body, body.height() / 2, body.height() / 2);
    QPainterPath below;
    below.addRect(body.adjusted(0, body.height() / 2, 0, 0));
    return shape.united(shoulders.united(below));
}

}  // namespace

namespace echo_icons {

QIcon search(const QColor& ink) {
    QPainterPath ring;
    ring.addEllipse(QPointF(10, 10), 6, 6);
    QPainterPath handle;
    handle.moveTo(14.5, 14.5);
    handle.lineTo(20, 20);
    const QPainterPath glyph = strokeOf(ring, 2.2).united(strokeOf(handle, 2.6));
    return QIcon(new EchoGlyphEngine(glyph.simplified(), ink));
}

QIcon sparkle(const QColor& ink) {
    const QPainterPath glyph = fourPointedStar(QPointF(10, 13), 9).united(fourPointedStar(QPointF(19, 5), 4));
    return QIcon(new EchoGlyphEngine(glyph.simplified(), ink));
}

QIcon groupAdd(const QColor& ink) {
    QPainterPath plus;
    plus.moveTo(5, 7);
    plus.lineTo(5, 13);
    plus.moveTo(2, 10);
    plus.lineTo(8, 10);
    const QPainterPath front = person(QPointF(13.5, 8), 3.5, QRectF(8, 14, 11, 6));
    // The second person stands behind, to the right, with a gap around the first.
    const QPainterPath back = person(QPointF(19.5, 7.5), 2.8, QRectF(18, 13.5, 5, 6.5));
    const QPainterPath gap = strokeOf(front, 2.0).united(front);
    const QPainterPath glyph = strokeOf(plus, 2.0).united(front).united(back.subtracted(gap));
    return QIcon(new EchoGlyphEngine(glyph.simplified(), ink));
}

QIcon clock(const QColor& ink) {
    QPainterPath face;
    face.addEllipse(QPointF(12, 12), 8.5, 8.5);
    QPainterPath hands;
    hands.moveTo(12, 7);
    hands.lineTo(12, 12);
    hands.lineTo(15.5, 14);
    const QPainterPath glyph = strokeOf(face, 2.2).united(strokeOf(hands, 2.2));
    return QIcon(new EchoGlyphEngine(glyph.simplified(), ink));
}

QIcon lock(const QColor& ink) {
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 8);
    shackle.arcTo(QRectF(8, 4, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
    QPainterPath body;
    body.addRoundedRect(QRectF(5, 10, 14, 11), 2.5, 2.5);
    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(12, 15.5), 1.6, 1.6);
    const QPainterPath glyph = strokeOf(shackle, 2.2).united(body).subtracted(keyhole);
    return QIcon(new EchoGlyphEngine(glyph.simplified(), ink));
}

QIcon bolt(const QColor& ink) {
    QPainterPath glyph;
    glyph.moveTo(13.5, 2);
    glyph.lineTo(5, 13.5);
    glyph.lineTo(11, 13.5);
    glyph.lineTo(10, 22);
    glyph.lineTo(19, 10);
    glyph.lineTo(13, 10);
    glyph.closeSubpath();
    return QIcon(new EchoGlyphEngine(glyph, ink));
}

QIcon construction(const QColor& ink) {
    QPainterPath handle;
    handle.moveTo(6, 19);
    handle.lineTo(14, 8);
    QPainterPath head;
    head.addRoundedRect(QRectF(10, 3, 11, 5), 1.5, 1.5);
    QTransform tilt;
    tilt.translate(15.5, 5.5);
    tilt.rotate(36);
    tilt.translate(-15.5, -5.5);
    QPainterPath block;
    block.addRoundedRect(QRectF(13, 15, 8, 6), 1.5, 1.5);
    const QPainterPath glyph = strokeOf(handle, 2.6).united(tilt.map(head)).united(block);
    return QIcon(new EchoGlyphEngine(glyph.simplified(), ink));
}

}  // namespace echo_icons
