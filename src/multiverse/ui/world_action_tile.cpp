/*
 * Builds a button from child labels in a layout and paints only the rounded background itself. The
 * constructor lays out the icon, texts and chevron once; after that, the pressed, hovered and
 * focused states change just the fill. Hover is kept in a flag set by the enter and leave events,
 * each of which asks for a repaint.
 */
#include "multiverse/ui/world_action_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"

namespace {

constexpr int kWorldTileIconSize = 24;

}  // namespace

WorldActionTile::WorldActionTile(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key and not by a click, so a clicked tile doesn't keep the brighter
    // focus fill afterwards.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    // The button's own text is not painted, since paintEvent draws no text; the visible title is a
    // label.
    setText(title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* badge = new QLabel;
    badge->setPixmap(icon.pixmap(kWorldTileIconSize, kWorldTileIconSize));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* titleLabel =
        world_sheet_parts::text(title, AppFonts::kDemiBold14, AppColors::withAlpha(AppColors::kWhite, 0.92), true);
    QLabel* subtitleLabel =
        world_sheet_parts::text(subtitle, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55), true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    QLabel* chevron = world_sheet_parts::text(QString::fromUtf8("\u203A"), AppFonts::kBold18,
                                              AppColors::withAlpha(AppColors::kWhite, 0.4));
    // With the labels transparent to the mouse, presses land on the tile itself wherever they
    // fall.
    for (QLabel* part : {badge, titleLabel, subtitleLabel, chevron}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The labels are made without a parent; adding them to the layout installed here makes them
    // children of the tile.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(badge, 0, Qt::AlignVCenter);
    // The texts take all the spare width, which holds the chevron at the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
}

void WorldActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset lets the 1 wide outline cover whole pixels and keeps it from being cut
    // off at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner14, AppRadii::kCorner14);
    // Pressed wins over the others: a tile both pressed and hovered is filled at 0.14, not 0.09.
    const double fill = isDown() ? 0.14 : (m_hovered || hasFocus()) ? 0.09 : 0.05;
    painter.fillPath(shape, AppColors::withAlpha(AppColors::kWhite, fill));
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.09), 1));
    painter.drawPath(shape);
}

void WorldActionTile::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WorldActionTile::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_world_action_tile.cpp"
