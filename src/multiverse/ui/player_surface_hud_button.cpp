/*
 * Turns a button spec into a painted square with an icon, a label and, for some looks, a glow.
 * setSpec stores the spec, passes its label, size and enabled flag to the base class and keeps the
 * glow effect in step. paintEvent works the look out again from the stored spec and takes its
 * rectangles from the base class, so a change shows only through setSpec and the repaint it asks
 * for.
 */
#include "multiverse/ui/player_surface_hud_button.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/cached_drop_shadow_effect.h"
#include "widgets/glyph_icon.h"

PlayerSurfaceHudButton::PlayerSurfaceHudButton(const HudButtonSpec& spec, QWidget* parent)
    : LabelledGlyphButton(AppFonts::kHudButtonLabel, parent) {
    setSpec(spec);
}

void PlayerSurfaceHudButton::setSpec(const HudButtonSpec& spec) {
    m_spec = spec;
    setText(spec.label);
    setFace(spec.label, {.faceSide = spec.size, .labelGap = kLabelGap, .sideRoom = kLabelExtraWidth}, spec.enabled);
    const HudButtonLook shown = look();
    // An existing glow is kept and only recoloured. The cast gives null both without an effect and
    // with one of another type, and a new glow is built then.
    if (shown.castsGlow) {
        auto* glow = qobject_cast<CachedDropShadowEffect*>(graphicsEffect());
        if (glow == nullptr) {
            glow = new CachedDropShadowEffect(*this);
            glow->setOffset(0, 0);
            glow->setBlurRadius(10);
        }
        glow->setColor(AppColors::withAlpha(shown.ink, 0.25));
    } else if (graphicsEffect() != nullptr) {
        // Qt deletes the effect it replaces, so the next glowing spec has to build a new one.
        setGraphicsEffect(nullptr);
    }
    if (size() != sizeHint()) {
        setFixedSize(sizeHint());
    }
    update();
}

// Taps count over the whole widget, so the label and the gap above it work as well as the square.
bool PlayerSurfaceHudButton::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void PlayerSurfaceHudButton::paintEvent(QPaintEvent*) {
    const HudButtonLook shown = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shown.opacity);

    // A pen is centred on its path, so moving the path in by half the border keeps the stroke
    // inside the face: a border of 2 moves it by 1.
    const double inset = shown.borderWidth / 2;
    const QRectF square = QRectF(faceRect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(AppColors::withAlpha(shown.border, shown.borderOpacity), shown.borderWidth));
    painter.setBrush(AppColors::withAlpha(shown.fill, shown.fillOpacity));
    painter.drawRoundedRect(square, AppRadii::kCorner14, AppRadii::kCorner14);

    // A square of 50 gets an icon of 21, set 14 from its top. The vertical offset counts from the
    // widget's top, so the face has to start there.
    const int side = static_cast<int>(m_spec.size * 0.42);
    const QRect iconBox(faceRect().x() + (m_spec.size - side) / 2, (m_spec.size - side) / 2, side, side);
    glyphIcon(world_icons::hudButton(m_spec.icon), AppColors::withAlpha(shown.ink, shown.iconOpacity))
        .paint(&painter, iconBox);

    painter.setFont(labelFont());
    const QFontMetrics metrics(painter.font());
    const QRect labelBox = labelRect();
    const QString label = metrics.elidedText(m_spec.label, Qt::ElideRight, labelBox.width());
    // The label sits on a dark backing of its own, so it reads over any part of the world.
    const int textWidth = std::min(labelBox.width(), metrics.horizontalAdvance(label) + kLabelExtraWidth);
    // In a widget 60 wide, a text of 30 gets a backing of 38 that starts at x 11.
    const QRectF backing((width() - textWidth) / 2.0, labelBox.top(), textWidth, metrics.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppColors::kHudLabelBacking));
    painter.drawRoundedRect(backing, backing.height() / 2, backing.height() / 2);
    painter.setPen(AppColors::withAlpha(shown.ink, shown.labelOpacity));
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, label);
}

#include "moc_player_surface_hud_button.cpp"
