/*
 * Draws one resource counter as a rounded pill with an icon and a number. setState stores the
 * state and asks for a new layout and a repaint; painting derives its look from that stored state
 * each time, so nothing else has to be kept in step. The size hint and the painting share the same
 * font and spacing constants and must change together.
 */
#include "multiverse/ui/planet_resource_chip.h"

#include <QFontMetrics>
#include <QPainter>

#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kChipIcon = 14;
constexpr int kChipPadX = 8;
constexpr int kChipPadY = 5;
constexpr int kChipGap = 4;

// White stands in for a biome that has no entry in the colour table, which also keeps the table
// index valid.
QRgb chipBiomeColour(int biome) {
    const std::optional<int> known = knownResourceBiome(biome);
    return known ? AppColors::kResourceBiomes[static_cast<std::size_t>(*known)] : AppColors::kWhite;
}

}  // namespace

PlanetResourceChip::PlanetResourceChip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Runs the default state through the setter so that the tooltip is there from the start.
    setState(m_state);
}

void PlanetResourceChip::setState(const ResourceChipState& state) {
    m_state = state;
    setToolTip(resourceName(state.biome));
    // The width depends on the digits of the count, and the fixed size policy makes a layout
    // follow the hint exactly.
    updateGeometry();
    update();
}

QFont PlanetResourceChip::countFont() const {
    return AppFonts::kBold12.applyTo(font());
}

QSize PlanetResourceChip::sizeHint() const {
    const QFontMetrics metrics(countFont());
    // With a number 7 wide the chip is 8 + 14 + 4 + 7 + 8 = 41 wide.
    const int text = metrics.horizontalAdvance(QString::number(m_state.count));
    return {kChipPadX + kChipIcon + kChipGap + text + kChipPadX, std::max(kChipIcon, metrics.height()) + 2 * kChipPadY};
}

void PlanetResourceChip::paintEvent(QPaintEvent*) {
    const ResourceChipLook shown = look();
    const QRgb colour = chipBiomeColour(m_state.biome);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen strokes along the middle of its path, so the outline moves in by half its width to
    // stay inside the widget.
    const double inset = shown.borderWidth / 2;
    painter.setPen(QPen(AppColors::withAlpha(shown.borderInBiome ? colour : AppColors::kWhite, shown.borderOpacity),
                        shown.borderWidth));
    painter.setBrush(AppColors::withAlpha(shown.fillInBiome ? colour : AppColors::kWhite, shown.fillOpacity));
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), AppRadii::kCorner10,
                            AppRadii::kCorner10);

    const QRect iconBox(kChipPadX, (height() - kChipIcon) / 2, kChipIcon, kChipIcon);
    glyphIcon(world_icons::resource(resourceIcon(m_state.biome)), AppColors::withAlpha(colour, shown.iconOpacity))
        .paint(&painter, iconBox);
    painter.setFont(countFont());
    painter.setPen(shown.dim ? AppColors::withAlpha(AppColors::kWhite, 0.45) : QColor::fromRgb(AppColors::kWhite));
    // QRect::right() is the last pixel inside, hence the + 1: the icon covers 8 to 21 and the text
    // starts at 21 + 1 + 4 = 26.
    const QRect textBox(iconBox.right() + 1 + kChipGap, 0, width() - iconBox.right() - 1 - kChipGap, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_state.count));
}

#include "moc_planet_resource_chip.cpp"
