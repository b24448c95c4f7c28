/*
 * Draws a button with a resource icon, a count and an arrow, and reports clicks to a callback. The
 * face is worked out from the stored state whenever the tooltip, the size or the picture needs it,
 * so the three agree without a second copy. A click does not change the expanded flag here: the
 * arrow turns only when setState brings a new value. Size hint and painting rely on the same
 * constants.
 */
#include "multiverse/ui/planet_resource_toggle_button.h"

#include <utility>

#include <QFontMetrics>
#include <QPainter>

#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/cached_picture_effect.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kToggleIcon = 18;
constexpr int kToggleArrow = 16;
constexpr int kTogglePadX = 9;
constexpr int kToggleGap = 5;
constexpr int kToggleHeight = 34;

}  // namespace

PlanetResourceToggleButton::PlanetResourceToggleButton(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Laid over the moving world: drawn again from its kept picture until its look changes.
    new CachedPictureEffect(*this);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        // An empty callback is allowed; the click then does nothing.
        if (onTap) {
            onTap();
        }
    });
    setState(m_state);
}

void PlanetResourceToggleButton::setState(const PlanetResourceToggleState& state) {
    m_state = state;
    setToolTip(face().tooltip);
    // A count with more digits needs a wider button, and the fixed size policy takes the hint as
    // it is.
    updateGeometry();
    update();
}

ResourceToggleFace PlanetResourceToggleButton::face() const {
    return resourceToggleFace(m_state.counts, m_state.currentBiome, m_state.collecting);
}

QFont PlanetResourceToggleButton::countFont() const {
    return AppFonts::kBold13.applyTo(font());
}

// With a count 8 wide this is 9 + 18 + 5 + 8 + 5 + 16 + 9 = 70.
QSize PlanetResourceToggleButton::sizeHint() const {
    const int text = QFontMetrics(countFont()).horizontalAdvance(QString::number(face().count));
    return {kTogglePadX + kToggleIcon + kToggleGap + text + kToggleGap + kToggleArrow + kTogglePadX, kToggleHeight};
}

void PlanetResourceToggleButton::paintEvent(QPaintEvent*) {
    const ResourceToggleFace shown = face();
    // Without a biome there is no table index to use, so the neutral colour applies, and below it
    // the storage box icon.
    const QRgb colour =
        shown.biome ? AppColors::kResourceBiomes[static_cast<std::size_t>(*shown.biome)] : AppColors::kResourceUnknown;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.12), 1));
    painter.setBrush(AppColors::withAlpha(shown.fillInColour ? colour : AppColors::kWhite, shown.fillOpacity));
    // The half pixel inset keeps the outline, 1 wide and centred on its path, inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner10, AppRadii::kCorner10);

    const ResourceIcon icon = shown.biome ? resourceIcon(*shown.biome) : ResourceIcon::storageBox;
    const QRect iconBox(kTogglePadX, (height() - kToggleIcon) / 2, kToggleIcon, kToggleIcon);
    glyphIcon(world_icons::resource(icon), QColor::fromRgb(colour)).paint(&painter, iconBox);
    const QString count = QString::number(shown.count);
    const QFont font = countFont();
    // Measured as in sizeHint, so at the hinted size the text ends one gap before the arrow.
    const int textWidth = QFontMetrics(font).horizontalAdvance(count);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(AppColors::kWhite));
    painter.drawText(QRect(iconBox.right() + 1 + kToggleGap, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     count);
    // Placed from the right edge: at 70 wide the arrow starts at 70 - 9 - 16 = 45, while the count
    // runs from 32 to 40 and the gap of 5 follows.
    const QRect arrowBox(width() - kTogglePadX - kToggleArrow, (height() - kToggleArrow) / 2, kToggleArrow,
                         kToggleArrow);
    glyphIcon(m_state.expanded ? world_icons::chevronUp() : world_icons::chevronDown(),
              AppColors::withAlpha(AppColors::kWhite, 0.7))
        .paint(&painter, arrowBox);
}

#include "moc_planet_resource_toggle_button.cpp"
