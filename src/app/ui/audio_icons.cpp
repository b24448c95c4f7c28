#include "app/ui/audio_icons.h"

#include <algorithm>

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

// Glyphs are designed on a 24 × 24 grid.
constexpr double kGrid = 24.0;

// Paints one filled path scaled into the requested rectangle.
class GlyphIconEngine final : public QIconEngine {
public:
    explicit GlyphIconEngine(QPainterPath glyph) : m_glyph(std::move(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / kGrid, side / kGrid);
        painter->fillPath(m_glyph, Qt::white);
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

    QIconEngine* clone() const override { return new GlyphIconEngine(m_glyph); }

private:
    QPainterPath m_glyph;
};

QPainterPath strokeOf(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// The speaker: a box and a cone, its corners rounded by a round-joined outline.
QPainterPath speaker() {
    QPainterPath body;
    body.moveTo(4, 9.5);
    body.lineTo(7.5, 9.5);
    body.lineTo(11.5, 5.5);
    body.lineTo(11.5, 18.5);
    body.lineTo(7.5, 14.5);
    body.lineTo(4, 14.5);
    body.closeSubpath();
    return body.united(strokeOf(body, 2.0)).simplified();
}

QPainterPath wave(double radius) {
    const QRectF circle(12.5 - radius, 12 - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, 50);
    arc.arcTo(circle, 50, -100);
    return strokeOf(arc, 2.0);
}

}  // namespace

namespace audio_icons {

QIcon speakerWithWaves() {
    const QPainterPath glyph = speaker().united(wave(3.5)).united(wave(7.5));
    return QIcon(new GlyphIconEngine(glyph.simplified()));
}

QIcon speakerCrossedOut() {
    QPainterPath slash;
    slash.moveTo(3.5, 3.5);
    slash.lineTo(20.5, 20.5);
    // A gap around the slash keeps it apart from the speaker behind it.
    const QPainterPath glyph =
        speaker().united(wave(3.5)).subtracted(strokeOf(slash, 5.0)).united(strokeOf(slash, 2.0));
    return QIcon(new GlyphIconEngine(glyph.simplified()));
}

}  // namespace audio_icons
