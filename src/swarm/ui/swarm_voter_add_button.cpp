/*
 * Paints a button by hand while QAbstractButton supplies the press, keyboard and click handling.
 * The label lives in the button's text and the font is set on the widget, so sizeHint() and
 * paintEvent() measure the same thing.
 */
#include "swarm/ui/swarm_voter_add_button.h"

#include <utility>

#include <QPainter>

#include "swarm/ui/swarm_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kIconSide = 26;
constexpr int kButtonPadding = 12;
constexpr int kIconGap = 6;

}  // namespace

SwarmVoterAddButton::SwarmVoterAddButton(const QString& label, const QPainterPath& icon, QColor colour,
                                         std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_colour(colour) {
    setObjectName("swarmVoterAdd");
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the hover tint in paintEvent()
    // needs.
    setAttribute(Qt::WA_Hover);
    setFont(AppFonts::kDemiBold13.applyTo(font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action is moved into the connection and lives as long as the button; an empty one is
    // skipped, since calling it would throw.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

QSize SwarmVoterAddButton::sizeHint() const {
    // With a font 16 high this is 12 + 26 + 6 + 16 + 12 = 72.
    return {160, kButtonPadding + kIconSide + kIconGap + fontMetrics().height() + kButtonPadding};
}

void SwarmVoterAddButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    tile.addRoundedRect(box, AppRadii::kCorner12, AppRadii::kCorner12);
    // Pressed is tested before hovered, as a pressed button is usually under the pointer as well.
    painter.fillPath(tile, AppColors::withAlpha(m_colour.rgba(), isDown() ? 0.22 : underMouse() ? 0.16 : 0.1));
    painter.setPen(QPen(AppColors::withAlpha(m_colour.rgba(), 0.45), 1));
    painter.drawPath(tile);

    // Centres icon, gap and label as one block: at a height of 72 and a font 16 high, (72 - 48) /
    // 2 = 12, and the label starts at 12 + 26 + 6 = 44.
    const int top = (height() - (kIconSide + kIconGap + fontMetrics().height())) / 2;
    const QRect icon((width() - kIconSide) / 2, top, kIconSide, kIconSide);
    glyphIcon(m_icon, m_colour).paint(&painter, icon);
    painter.setPen(m_colour);
    painter.setFont(font());
    const QRect label(kButtonPadding, icon.bottom() + 1 + kIconGap, width() - 2 * kButtonPadding,
                      fontMetrics().height());
    painter.drawText(label, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}

#include "moc_swarm_voter_add_button.cpp"
