/*
 * Builds translucent colours from packed RGB values and formats colours for style sheets.
 */
#include "base/app_palette.h"

#include <algorithm>

QColor AppColors::withAlpha(QRgb rgb, double opacity) {
    QColor color = QColor::fromRgb(rgb);
    // Clamped first, so 1.5 gives full opacity.
    color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QString AppColors::css(const QColor& color) {
    return QString("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}
