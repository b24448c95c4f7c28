/*
 * Draws the progress card for a resource being collected and works out where it belongs in a given
 * area. setState stores biome and progress, tints the shadow and repaints; the bar's fill and the
 * text are derived from those two values when asked for. The card does not place itself: its owner
 * applies geometryIn, whose height comes from the size hint. The hint and the painting use the
 * same constants, so a change to one must reach the other.
 */
#include "multiverse/ui/planet_resource_collect_bar.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "multiverse/planet_resource_view_rules.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/cached_drop_shadow_effect.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kCollectPad = 12;
constexpr int kCollectIcon = 16;
constexpr int kCollectTrack = 7;
constexpr int kCollectGap = 8;

// A biome outside the colour table gets a colour of its own rather than an invalid index.
QRgb collectColour(int biome) {
    const std::optional<int> known = knownResourceBiome(biome);
    return known ? AppColors::kResourceBiomes[static_cast<std::size_t>(*known)] : AppColors::kResourceUnknown;
}

}  // namespace

PlanetResourceCollectBar::PlanetResourceCollectBar(QWidget* parent) : QWidget(parent) {
    // Mouse input passes through to whatever lies beneath the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // setState casts graphicsEffect() to this type, so the effect must exist before the first call
    // and must not be replaced by another kind.
    auto* shadow = new CachedDropShadowEffect(*this);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(18);
    setState(m_biome, m_progress);
}

// No updateGeometry is needed, as the size hint depends only on the font and constants.
void PlanetResourceCollectBar::setState(int collectBiomeId, double progress) {
    m_biome = collectBiomeId;
    m_progress = progress;
    static_cast<CachedDropShadowEffect*>(graphicsEffect())
        ->setColor(AppColors::withAlpha(collectColour(m_biome), 0.45));
    update();
}

double PlanetResourceCollectBar::value() const {
    return collectBarValue(m_progress);
}

QString PlanetResourceCollectBar::text() const {
    return collectBarText(m_biome);
}

QFont PlanetResourceCollectBar::lineFont() const {
    return AppFonts::kDemiBold13.applyTo(font());
}

// The text's line height plus 12 + 16 + 8 + 12 = 48.
QSize PlanetResourceCollectBar::sizeHint() const {
    const QFontMetrics metrics(lineFont());
    return {kMaxWidth,
            kCollectPad + std::max(kCollectIcon, kCollectTrack) + kCollectGap + metrics.height() + kCollectPad};
}

// In an area of 400 by 800 the width is min(340, 400 - 56) = 340 at x = 30, and the centre lies at
// 400 - 48 = 352. At 360 wide the card shrinks to 304 at x = 28, and below 56 its width is 0
// rather than negative.
QRect PlanetResourceCollectBar::geometryIn(const QSize& area) const {
    const int width = std::max(0, std::min(kMaxWidth, area.width() - 2 * kSideMargin));
    const int height = sizeHint().height();
    const int centreY = static_cast<int>(area.height() / 2.0 - 0.12 * area.height() / 2.0);
    return {(area.width() - width) / 2, centreY - height / 2, width, height};
}

void PlanetResourceCollectBar::paintEvent(QPaintEvent*) {
    const QRgb colour = collectColour(m_biome);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::withAlpha(colour, 0.35), 1));
    painter.setBrush(QColor::fromRgba(AppColors::kResourcePanel));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner14, AppRadii::kCorner14);

    const int top = kCollectPad;
    const QRect iconBox(kCollectPad, top, kCollectIcon, kCollectIcon);
    glyphIcon(world_icons::resource(resourceIcon(m_biome)), QColor::fromRgb(colour)).paint(&painter, iconBox);
    // At 340 wide the track starts at x = 12 + 16 + 8 = 36, is 340 - 36 - 12 = 292 long and sits
    // at y = 12 + 4.5, centred on the icon.
    const QRectF track(iconBox.right() + 1 + kCollectGap, top + (kCollectIcon - kCollectTrack) / 2.0,
                       width() - iconBox.right() - 1 - kCollectGap - kCollectPad, kCollectTrack);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, 0.12));
    painter.drawRoundedRect(track, kCollectTrack / 2.0, kCollectTrack / 2.0);
    painter.setBrush(QColor::fromRgb(colour));
    // The value is used as a fraction of the track: 0.5 fills 146 of 292.
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * value(), track.height())),
                            kCollectTrack / 2.0, kCollectTrack / 2.0);

    painter.setFont(lineFont());
    painter.setPen(QColor::fromRgb(colour));
    // Starts at y = 12 + 16 + 8 = 36 and leaves the bottom padding free, so at the hinted height
    // it is exactly one text line high.
    const QRect line(kCollectPad, top + kCollectIcon + kCollectGap, width() - 2 * kCollectPad,
                     height() - top - kCollectIcon - kCollectGap - kCollectPad);
    // A text too long for a narrow card ends in an ellipsis instead of being cut.
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetrics(lineFont()).elidedText(text(), Qt::ElideRight, line.width()));
}

#include "moc_planet_resource_collect_bar.cpp"
