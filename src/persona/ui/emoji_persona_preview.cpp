/*
 * Paints a persona's portrait by hand above two labels that the layout places. The layout's top
 * margin reserves the room for the painting, so circle(), the margin and the glow all derive from
 * the same two sizes and must change together. Painting goes from back to front: the glow, the
 * disc with the image, then the rim.
 */
#include "persona/ui/emoji_persona_preview.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "persona/ui/emoji_persona_image.h"
#include "persona/ui/persona_theme.h"

namespace {

// The glow reaches half the blur beyond the circle, so circle and glow together span 96 + 24 = 120
// px.
constexpr double kCircleSide = 96;
constexpr double kGlowBlur = 24;
constexpr double kBorderOpacity = 0.40;
constexpr double kGlowOpacity = 0.20;

QLabel* centredText(const QString& text, const AppTextStyle& style, const QColor& ink, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Names and hints are shown literally, even when they contain something that looks like
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setStyleSheet(QString("color: %1; %2").arg(AppColors::css(ink), style.css()));
    return label;
}

}  // namespace

// The top margin is 96 + 24 + 12 = 132 px: 120 for the circle with its glow and 12 between the
// glow and the name. The persona is dereferenced here and in each paint.
EmojiPersonaPreview::EmojiPersonaPreview(EmojiPersonaRef persona, const QString& hint, QWidget* parent)
    : QWidget(parent), m_persona(std::move(persona)) {
    setObjectName("personaPreview");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    // The circle and its glow are painted in the top margin.
    column->setContentsMargins(0, qRound(kCircleSide + kGlowBlur) + 12, 0, 0);
    column->setSpacing(8);
    column->addWidget(centredText(m_persona->name, AppFonts::kPersonaPreviewName, QColor::fromRgba(AppColors::kWhite),
                                  "previewName"));
    column->addWidget(
        centredText(hint, AppFonts::kRegular13, AppColors::withAlpha(AppColors::kWhite, 0.54), "previewHint"));
}

QRectF EmojiPersonaPreview::circle() const {
    // The disc lies 12 px below the top edge, which is just the room the glow needs above it. In a
    // widget 300 px wide it starts at x = 102.
    return {(width() - kCircleSide) / 2, kGlowBlur / 2, kCircleSide, kCircleSide};
}

void EmojiPersonaPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = circle();
    const double radius = kCircleSide / 2;

    // The glow fades out over the blur's reach beyond the rim.
    const double reach = radius + kGlowBlur / 2;
    QRadialGradient glow(disc.center(), reach);
    glow.setColorAt(0, AppColors::withAlpha(AppColors::kChatPurple, kGlowOpacity));
    // The rim sits at 48 / 60 = 0.8 of the gradient. Up to there the glow keeps its full strength,
    // and it fades to nothing over the last 12 px.
    glow.setColorAt(radius / reach, AppColors::withAlpha(AppColors::kChatPurple, kGlowOpacity));
    glow.setColorAt(1, AppColors::withAlpha(AppColors::kChatPurple, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(disc.center(), reach, reach);

    QPainterPath clip;
    clip.addEllipse(disc);
    painter.save();
    // The image is fitted to the disc's bounding square, so its corners would stick out of the
    // circle without the clip. The fill shows wherever the image is transparent or does not reach.
    painter.setClipPath(clip);
    painter.fillPath(clip, QColor::fromRgba(AppColors::kChatSheet));
    drawEmojiPersonaImage(painter, disc, *m_persona);
    // Drops the clip before the rim is drawn, so the clip's edge cannot cut into the stroke.
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kChatPurple, kBorderOpacity), 1.5));
    // Half the pen's width of 1.5 is taken off each side, which puts the stroke's outer edge on
    // the disc's edge.
    painter.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
}

#include "moc_emoji_persona_preview.cpp"
