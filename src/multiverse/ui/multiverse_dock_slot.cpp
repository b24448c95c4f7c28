/*
 * Draws a round dock button by hand and decides which points count as a hit on it. The constructor
 * passes the face size, label options and enabled state to the base class, whose faceRect() and
 * labelRect() then give the geometry for both painting and hit testing, so the picture and the tap
 * area stay aligned. Colours, opacities and the icon size come from look(), worked out from the
 * stored spec at each paint.
 */
#include "multiverse/ui/multiverse_dock_slot.h"

#include <utility>

#include <QPainter>

#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/cached_drop_shadow_effect.h"
#include "widgets/glyph_icon.h"

MultiverseDockSlot::MultiverseDockSlot(const DockSlotSpec& spec, QColor accent, std::function<void()> onTap,
                                       QWidget* parent)
    : LabelledGlyphButton(AppFonts::kDockLabel, parent), m_spec(spec), m_accent(accent) {
    setToolTip(spec.tooltip);
    setFace(spec.label,
            {.faceSide = spec.size,
             .showLabel = spec.showLabel,
             .labelGap = 2,
             .sideRoom = 2 * kLabelSidePadding,
             .labelWidens = true},
            spec.enabled);
    // Decided once, at construction: a glow is not added or removed later.
    if (look().glow) {
        auto* glow = new CachedDropShadowEffect(*this);
        glow->setOffset(0, 0);
        glow->setBlurRadius(12);
        glow->setColor(AppColors::withAlpha(accent.rgb(), 0.25));
    }
    // An empty onTap is allowed; a click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

// Compares squared distances, so no root is needed. On a face 48 wide the radius is 24: the corner
// at offset (-24, -24) gives 1152 against 576 and misses.
bool MultiverseDockSlot::hitButton(const QPoint& position) const {
    const QRectF circle(faceRect());
    const QPointF offset = QPointF(position) - circle.center();
    const double radius = circle.width() / 2;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void MultiverseDockSlot::paintEvent(QPaintEvent*) {
    const DockSlotLook shown = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke straddles its outline, so the circle is pulled in by 0.75 to keep a ring up to 1.5
    // wide inside the face.
    const QRectF circle = QRectF(faceRect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setBrush(AppColors::withAlpha(shown.fillInAccent ? m_accent.rgb() : AppColors::kWhite, shown.fillOpacity));
    if (shown.ringOpacity > 0) {
        painter.setPen(QPen(AppColors::withAlpha(m_accent.rgb(), shown.ringOpacity), shown.ringWidth));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawEllipse(circle);

    const QColor ink =
        shown.iconDim ? AppColors::withAlpha(AppColors::kWhite, 0.38) : AppColors::withAlpha(AppColors::kWhite, 0.95);
    const int side = shown.iconSize;
    const QRect iconBox(static_cast<int>(circle.center().x()) - side / 2,
                        static_cast<int>(circle.center().y()) - side / 2, side, side);
    glyphIcon(world_icons::dockSlot(m_spec.icon), ink).paint(&painter, iconBox);

    if (m_spec.showLabel) {
        painter.setFont(labelFont());
        painter.setPen(shown.labelInAccent ? m_accent : AppColors::withAlpha(AppColors::kWhite, 0.55));
        painter.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignTop, m_spec.label);
    }
}

#include "moc_multiverse_dock_slot.cpp"
