/*
 * Paints a guide line, a glowing badge and an arrow over the viewport. setState and resizeEvent
 * both lead to redraw, which resolves the poll and the two flags to a target and computes a
 * Drawing for the present size. paintEvent reads only that kept Drawing, so new input has to pass
 * through redraw to be seen.
 */
#include "multiverse/ui/surface_guide_arrows.h"

#include <QPainter>
#include <QRadialGradient>

#include "base/app_palette.h"
#include "multiverse/ui/world_icons.h"
#include "widgets/cached_picture_effect.h"

namespace {

constexpr double kGuideGlowBlur = 8;
constexpr double kGuideBadgeBorder = 1.5;
// The glyphs' grid.
constexpr double kGuideGlyphGrid = 24;

}  // namespace

SurfaceGuideArrows::SurfaceGuideArrows(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Laid over the moving world: drawn again from its kept picture until its look changes.
    new CachedPictureEffect(*this);
}

void SurfaceGuideArrows::setState(const SurfaceGuideArrowsState& state) {
    m_state = state;
    redraw();
}

void SurfaceGuideArrows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void SurfaceGuideArrows::redraw() {
    // Stays empty without a target or an area. Empty differs from a kept Drawing, so a target that
    // goes away also causes the repaint that erases the old guide.
    std::optional<Drawing> next;
    const std::optional<GuideArrowSpec> spec =
        resolveGuideArrowSpec(m_state.poll, m_state.showEcho, m_state.showInstance);
    if (spec && width() > 0 && height() > 0) {
        const GuideGeometry geometry = guideGeometry(spec->target, width(), height());
        next = Drawing{{geometry.ring, geometry.goal, spec->color}, geometry.arrowDegrees};
    }
    if (next != m_drawing) {
        m_drawing = next;
        update();
    }
}

void SurfaceGuideArrows::paintEvent(QPaintEvent*) {
    if (!m_drawing) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_drawing->line.paint(painter);

    const QRgb color = m_drawing->line.color;
    const QPointF centre = m_drawing->line.start;
    // The radius is 14 and the glow reaches 22, so its first stop lies at 14/22, about 0.64. The
    // glow is even up to the badge's edge and fades only in the 8 beyond it.
    const double radius = kBadgeSize / 2;
    QRadialGradient glow(centre, radius + kGuideGlowBlur);
    glow.setColorAt(radius / (radius + kGuideGlowBlur), AppColors::withAlpha(color, 0.35));
    glow.setColorAt(1, AppColors::withAlpha(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius + kGuideGlowBlur, radius + kGuideGlowBlur);

    painter.setBrush(AppColors::withAlpha(AppColors::kBlack, 0.55));
    painter.setPen(QPen(AppColors::withAlpha(color, 0.85), kGuideBadgeBorder));
    // The stroke's middle lies at 13.25, which puts its outer edge exactly on the badge's radius
    // of 14.
    const double ring = radius - kGuideBadgeBorder / 2;
    painter.drawEllipse(centre, ring, ring);

    // Painter transforms reach the glyph in reverse order: its centre (12, 12) moves to the
    // origin, it shrinks by 16/24, turns, and then moves to the badge. Turning before centring
    // would swing the arrow round its grid corner.
    painter.translate(centre);
    painter.rotate(m_drawing->arrowDegrees);
    painter.scale(kArrowSize / kGuideGlyphGrid, kArrowSize / kGuideGlyphGrid);
    painter.translate(-kGuideGlyphGrid / 2, -kGuideGlyphGrid / 2);
    painter.fillPath(world_icons::navigationArrow(), QColor::fromRgba(color));
}

#include "moc_surface_guide_arrows.cpp"
