/*
 * Draws a fading guide line with a disc at its far end, and gives the painter back as it was.
 */
#include "multiverse/ui/player_guide_line_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include "base/app_palette.h"

void PlayerGuideLine::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs between the line's own ends, so the fade always spans its whole length.
    QLinearGradient fade(start, end);
    fade.setColorAt(0, AppColors::withAlpha(color, 0.85));
    fade.setColorAt(1, AppColors::withAlpha(color, 0.2));
    painter.setPen(QPen(QBrush(fade), 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(start, end);
    // Otherwise the disc would get the line's pen as an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(color, 0.5));
    painter.drawEllipse(end, 5.0, 5.0);
    painter.restore();
}
