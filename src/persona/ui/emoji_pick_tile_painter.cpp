/*
 * Draws a tile in layers: the surface, the image, and for an uncaptured persona the outline and
 * glyph on top. The painter's state is saved and restored around them, so a delegate can paint
 * many tiles with one painter.
 */
#include "persona/ui/emoji_pick_tile_painter.h"

#include <QPainter>
#include <QPainterPath>

#include "persona/ui/emoji_persona_icons.h"
#include "persona/ui/emoji_persona_image.h"
#include "persona/ui/persona_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr double kSurfaceOpacity = 0.05;
constexpr double kLitSurfaceOpacity = 0.11;
constexpr double kUncapturedBorderOpacity = 0.25;
constexpr double kExploreOpacity = 0.35;
constexpr int kExploreInset = 4;

}  // namespace

void paintEmojiPickTile(QPainter& painter, const QRect& box, const EmojiPersona& persona, EmojiPickTileLook look) {
    const int radius = look.compact ? AppRadii::kCorner12 : AppRadii::kCorner10;
    // A compact tile of 72 × 92 leaves 60 × 80 for the image.
    const int imageInset = look.compact ? 6 : 8;
    const int exploreSide = look.compact ? 12 : 14;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1 px outline on whole pixels, so it stays crisp and inside
    // the box. The surface uses the same path, so the two edges match.
    shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, AppColors::withAlpha(AppColors::kWhite, look.lit ? kLitSurfaceOpacity : kSurfaceOpacity));
    drawEmojiPersonaImage(painter, QRectF(box.adjusted(imageInset, imageInset, -imageInset, -imageInset)), persona);
    if (!look.captured) {
        painter.setPen(QPen(AppColors::withAlpha(AppColors::kPersonaUncaptured, kUncapturedBorderOpacity), 1));
        painter.drawPath(shape);
        // QRect::right() is the last pixel inside the box, hence the + 1. In a compact tile at x =
        // 0, 72 px wide, the glyph starts at 71 - 4 - 12 + 1 = 56 and leaves 4 px free at the
        // right.
        const QRect explore(box.right() - kExploreInset - exploreSide + 1, box.top() + kExploreInset, exploreSide,
                            exploreSide);
        glyphIcon(emoji_persona_icons::explore(), AppColors::withAlpha(AppColors::kWhite, kExploreOpacity))
            .paint(&painter, explore);
    }
    painter.restore();
}
