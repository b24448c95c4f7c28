/*
 * Renders one text style as a QFont or as style-sheet declarations.
 */
#include "base/app_text_style.h"

QFont AppTextStyle::applyTo(QFont base) const {
    if (pixelSize > 0) {
        base.setPixelSize(pixelSize);
    }
    base.setWeight(weight);
    // Set even when zero, which replaces the base font's own spacing; css() leaves a zero out.
    base.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return base;
}

QString AppTextStyle::css() const {
    QString declarations = pixelSize > 0 ? QString("font-size: %1px; ").arg(pixelSize) : QString();
    declarations += QString("font-weight: %1;").arg(static_cast<int>(weight));
    if (letterSpacing != 0.0) {
        declarations += QString(" letter-spacing: %1px;").arg(letterSpacing);
    }
    return declarations;
}
