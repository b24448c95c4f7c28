/*
 * Paints a rounded icon button and forwards each click to the callback it was built with. Hover
 * and press change only the strength of the white fill.
 */
#include "multiverse/ui/world_bar_button.h"

#include <utility>

#include <QPainter>

#include "multiverse/ui/world_theme.h"
#include "widgets/cached_picture_effect.h"

WorldBarButton::WorldBarButton(const QIcon& icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent) {
    setIcon(icon);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Laid over the moving world: drawn again from its kept picture until its look changes.
    new CachedPictureEffect(*this);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        // Calling an empty std::function throws, so a button built without an action ignores its
        // clicks.
        if (onTap) {
            onTap();
        }
    });
}

void WorldBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Press wins over hover: held down under the mouse, the button gets 0.16, not 0.12.
    const double fill = isDown() ? 0.16 : (underMouse() ? 0.12 : 0.08);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.12), 1));
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, fill));
    // The one-pixel pen straddles its path, so the half-pixel inset keeps the outline inside the
    // widget: 0.5 to 35.5 at width 36.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner10, AppRadii::kCorner10);
    const QRect iconBox((width() - kIconSize) / 2, (height() - kIconSize) / 2, kIconSize, kIconSize);
    icon().paint(&painter, iconBox);
}

#include "moc_world_bar_button.cpp"
