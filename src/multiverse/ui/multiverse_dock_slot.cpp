#include "multiverse/ui/multiverse_dock_slot.h"

#include <utility>

#include <QFontMetrics>
#include <QPainter>

#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/cached_drop_shadow_effect.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kDockLabelGap = 2;

}  // namespace

MultiverseDockSlot::MultiverseDockSlot(const DockSlotSpec& spec, QColor accent, std::function<void()> onTap,
                                       QWidget* parent)
    : QAbstractButton(parent), m_spec(spec), m_accent(accent) {
    setToolTip(spec.tooltip);
    setAccessibleName(spec.label);
    setEnabled(spec.enabled);
    setCursor(spec.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (look().glow) {
        auto* glow = new CachedDropShadowEffect(*this);
        glow->setOffset(0, 0);
        glow->setBlurRadius(12);
        glow->setColor(AppColors::withAlpha(accent.rgb(), 0.25));
    }
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

QFont MultiverseDockSlot::labelFont() const {
    return AppFonts::kDockLabel.applyTo(font());
}

QSize MultiverseDockSlot::sizeHint() const {
    if (!m_spec.showLabel) {
        return {m_spec.size, m_spec.size};
    }
    const QFontMetrics metrics(labelFont());
    const int width = std::max(m_spec.size, metrics.horizontalAdvance(m_spec.label)) + 2 * kLabelSidePadding;
    return {width, m_spec.size + kDockLabelGap + metrics.height()};
}

QRect MultiverseDockSlot::buttonRect() const {
    return {(width() - m_spec.size) / 2, 0, m_spec.size, m_spec.size};
}

bool MultiverseDockSlot::hitButton(const QPoint& position) const {
    const QRectF circle(buttonRect());
    const QPointF offset = QPointF(position) - circle.center();
    const double radius = circle.width() / 2;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void MultiverseDockSlot::paintEvent(QPaintEvent*) {
    const DockSlotLook shown = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(buttonRect()).adjusted(0.75, 0.75, -0.75, -0.75);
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
        const QRect labelBox(0, m_spec.size + kDockLabelGap, width(), height() - m_spec.size - kDockLabelGap);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, m_spec.label);
    }
}
