/*
 * Paints the creature in layers, each over the last: body gradient, rim, cheeks, face, gloss.
 * paint() derives the shapes from the box and hands paintFace() a centre and a unit length, 0.38
 * of the width, which scales the eyes, brows and mouth. Pen widths are fixed numbers, so lines
 * look relatively thicker in a small box.
 */
#include "echo/echo_capsule_painter.h"

#include <algorithm>
#include <numbers>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

void fillOval(QPainter& painter, const QPointF& centre, double width, double height, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, width / 2, height / 2);
}

// A quadratic curve goes only halfway to its control point: with both ends at y 0 and the control
// at y 10, the middle lies at y 5.
void strokeCurve(QPainter& painter, const QPointF& from, const QPointF& control, const QPointF& to, double width,
                 const QColor& colour, Qt::PenCapStyle cap) {
    QPainterPath curve(from);
    curve.quadTo(control, to);
    QPen pen(colour, width);
    pen.setCapStyle(cap);
    painter.setPen(pen);
    // fillOval() leaves its brush on the painter, and drawPath() would fill the open curve with
    // it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
}

}  // namespace

EchoCapsulePainter::EchoCapsulePainter(EchoVisualPalette palette, EchoFaceMorph morph, QColor iris)
    : m_palette(std::move(palette)), m_morph(morph), m_iris(iris) {}

EchoCapsulePainter EchoCapsulePainter::fromTrait(const EchoTrait& trait) {
    EchoVisualPalette palette = EchoVisualPalette::fromTrait(trait);
    // The face needs the palette's name, so it is made before the palette is moved away.
    const EchoFaceMorph morph = EchoFaceMorph::fromTrait(trait, palette.name);
    return EchoCapsulePainter(std::move(palette), morph, trait.hueColor());
}

bool EchoCapsulePainter::shouldRepaint(const EchoCapsulePainter& old) const {
    return old.m_palette.body != m_palette.body || old.m_morph.eyeOpen != m_morph.eyeOpen;
}

void EchoCapsulePainter::paint(QPainter& painter, const QSizeF& box) const {
    const double w = box.width();
    const double h = box.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath capsule;
    // A radius of half the width makes the ends half circles: a box of 68 × 100 gets a radius of
    // 34.
    capsule.addRoundedRect(QRectF(0, 0, w, h), w / 2, w / 2);

    QLinearGradient body(0, 0, w, h);
    body.setColorAt(0.0, echoLerpColor(m_palette.body, Qt::white, 0.18));
    body.setColorAt(0.5, m_palette.body);
    body.setColorAt(1.0, echoLerpColor(m_palette.body, Qt::black, 0.22));
    painter.fillPath(capsule, body);

    painter.setPen(QPen(withOpacity(Qt::white, 0.18), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule);

    const double s = 0.38 * w;
    const double cy = 0.48 * h;
    // The side mirrors the offset: at a width of 100 the cheeks are centred at x 22 and 78.
    for (const double side : {-1.0, 1.0}) {
        fillOval(painter, QPointF(w / 2 + side * 0.28 * w, cy + 0.08 * s), 0.18 * w, 0.14 * w,
                 withOpacity(m_palette.cheek, 0.55));
    }

    paintFace(painter, w / 2, cy, s);

    // Painted after the face, so the highlight lies over the eyes too; filling the capsule path
    // keeps it inside the outline.
    QRadialGradient gloss(QPointF(0.325 * w, 0.225 * h), 0.85 * std::min(w, h));
    gloss.setColorAt(0.0, withOpacity(Qt::white, 0.22));
    gloss.setColorAt(1.0, withOpacity(Qt::white, 0.0));
    painter.fillPath(capsule, gloss);
    painter.restore();
}

void EchoCapsulePainter::paintFace(QPainter& painter, double cx, double cy, double s) const {
    const EchoFaceMorph& f = m_morph;
    const double ew = f.eyeWide * 0.22 * s;
    const double eh = f.eyeOpen * 0.28 * s;
    // An eyeLevel of 0.5 puts the eyes on cy; smaller values raise them, as y grows downwards.
    const double ey = cy - (0.5 - f.eyeLevel) * s;
    // The brow follows the eye: 0.55 of the eye's height above its centre is just over its top
    // edge.
    const double by = ey - 0.55 * eh - f.browRaise * 0.15 * s;

    for (const double side : {-1.0, 1.0}) {
        const double ex = cx + side * f.eyeSpacing * 2.2 * s;
        painter.save();
        painter.translate(ex, ey);
        // eyeTilt is in radians and rotate() takes degrees. The side mirrors the tilt, so 0.1
        // turns the eyes by about -5.7 and 5.7 degrees.
        painter.rotate(side * f.eyeTilt * 180.0 / std::numbers::pi);
        fillOval(painter, QPointF(0, 0), ew, eh, m_palette.eye);
        fillOval(painter, QPointF(0, 0.05 * eh), 0.45 * ew, 0.55 * eh, m_iris);
        fillOval(painter, QPointF(-0.12 * ew, -0.12 * eh), 0.18 * ew, 0.18 * eh, withOpacity(Qt::white, 0.85));
        painter.restore();
        strokeCurve(painter, QPointF(ex - 0.55 * ew, by), QPointF(ex, by - 0.04 * s), QPointF(ex + 0.55 * ew, by), 1.4,
                    withOpacity(Qt::black, 0.35), Qt::FlatCap);
    }

    const double my = cy + 0.22 * s;
    const double depth = s * (0.06 + 0.35 * f.mouthOpen);
    const double half = f.mouthWidth * 3.2 * s;
    // The control lies below the mouth line for a curve of 0 or more, else above it. With s 100
    // and mouthOpen 0 the depth is 6, so 0.5 puts it 9 below and -0.5 puts it 9 above.
    const double controlY = f.mouthCurve >= 0 ? my + depth * (1 + f.mouthCurve) : my - depth * (1 - f.mouthCurve);
    strokeCurve(painter, QPointF(cx - half, my), QPointF(cx, controlY), QPointF(cx + half, my), 1.8,
                withOpacity(Qt::black, 0.45), Qt::RoundCap);
}

QSizeF echoPortraitBox(double size) {
    return QSizeF(0.68 * size, size);
}
