#include "app/ui/audio_icons.h"

#include <QPainterPath>

#include "widgets/glyph_icon.h"

namespace {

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
    return body.united(glyphStroke(body, 2.0)).simplified();
}

QPainterPath wave(double radius) {
    const QRectF circle(12.5 - radius, 12 - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, 50);
    arc.arcTo(circle, 50, -100);
    return glyphStroke(arc, 2.0);
}

}  // namespace

namespace audio_icons {

QIcon speakerWithWaves(const QColor& ink) {
    const QPainterPath glyph = speaker().united(wave(3.5)).united(wave(7.5));
    return glyphIcon(glyph, ink);
}

QIcon speakerCrossedOut(const QColor& ink) {
    QPainterPath slash;
    slash.moveTo(3.5, 3.5);
    slash.lineTo(20.5, 20.5);
    // A gap around the slash keeps it apart from the speaker behind it.
    const QPainterPath glyph =
        speaker().united(wave(3.5)).subtracted(glyphStroke(slash, 5.0)).united(glyphStroke(slash, 2.0));
    return glyphIcon(glyph, ink);
}

}  // namespace audio_icons
