#pragma once

#include <QColor>
#include <QPainter>
#include <QSizeF>

#include "echo/echo_trait.h"
#include "echo/echo_visual.h"

// Draws a species as a capsule-shaped creature (body, rim, cheeks, eyes, brows, mouth, gloss) into a box at
// the painter's origin, anti-aliased, at any size. No text, so the drawing depends only on the trait and size.
class EchoCapsulePainter {
public:
    EchoCapsulePainter(EchoVisualPalette palette, EchoFaceMorph morph, QColor iris);
    // The trait's palette, its face and its hue colour as the iris.
    static EchoCapsulePainter fromTrait(const EchoTrait& trait);

    const EchoVisualPalette& palette() const { return m_palette; }
    const EchoFaceMorph& morph() const { return m_morph; }

    void paint(QPainter& painter, const QSizeF& box) const;
    // A new painter repaints only when the body colour or the eye opening differs from the old one's.
    bool shouldRepaint(const EchoCapsulePainter& old) const;

private:
    void paintFace(QPainter& painter, double cx, double cy, double s) const;

    EchoVisualPalette m_palette;
    EchoFaceMorph m_morph;
    QColor m_iris;
};

// The box of a portrait `size` high: 0.68 × size wide.
QSizeF echoPortraitBox(double size);
