#pragma once

#include <QPixmap>
#include <QRectF>

struct EmojiPersona;
class QPainter;

// A persona's packaged image, read once and cached; null when the file is missing or unreadable.
QPixmap emojiPersonaImage(const EmojiPersona& persona);

// Draws the persona's image whole and centred in the box. A persona without an image shows the emoji face glyph
// in 38 % white at half the box's size instead, so a missing file still leaves a recognisable face.
void drawEmojiPersonaImage(QPainter& painter, const QRectF& box, const EmojiPersona& persona);
