/*
 * Styles a push button as a pill whose icon, text and border all take one ink. setFace sets the
 * glyph, the text and a style sheet built from that ink, while sizeHint fixes the height that the
 * sheet's corner radius relies on.
 */
#include "multiverse/ui/surface_pill.h"

#include "multiverse/ui/world_theme.h"
#include "widgets/cached_picture_effect.h"
#include "widgets/glyph_icon.h"

SurfacePill::SurfacePill(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    // Laid over the moving world: drawn again from its kept picture until its look changes.
    new CachedPictureEffect(*this);
}

void SurfacePill::setFace(const QPainterPath& glyph, const QString& text, const QColor& ink) {
    m_ink = ink;
    setIcon(glyphIcon(glyph, ink));
    setText(text);
    // Chained arg calls fill the lowest markers left: two colours take %1 and %2, the radius 18
    // takes %3, and the last three strings take %4 to %6.
    setStyleSheet(QString("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; color: %4;"
                          " padding: 0 14px 0 10px; %5 }"
                          "QPushButton:hover { border-color: %6; }")
                      .arg(AppColors::css(QColor::fromRgba(AppColors::kSurfacePromptCard)),
                           AppColors::css(AppColors::withAlpha(ink.rgba(), 0.35)))
                      .arg(kHeight / 2)
                      .arg(AppColors::css(ink), AppFonts::kDemiBold13.css(),
                           AppColors::css(AppColors::withAlpha(ink.rgba(), 0.7))));
}

QSize SurfacePill::sizeHint() const {
    return {QPushButton::sizeHint().width(), kHeight};
}

#include "moc_surface_pill.cpp"
