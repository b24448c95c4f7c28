/*
 * Draws a button as a rounded tile with a centred label above a smaller hint. QAbstractButton
 * supplies the text, the pressed state and the click signal; the tile adds the hint and a selected
 * flag. A click does not change that flag: the owner sets it through setSelected(). Each paint
 * derives the colours and text positions afresh from these states and the current size.
 */
#include "multiverse/ui/construct_view_tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "multiverse/ui/world_theme.h"

namespace {

constexpr int kViewTileHeight = 54;
constexpr int kViewTileGap = 2;

}  // namespace

ConstructViewTile::ConstructViewTile(const QString& label, const QString& hint, QWidget* parent)
    : QAbstractButton(parent), m_hint(hint) {
    setText(label);
    setToolTip(hint);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The Ignored policy lets a layout set the width without regard to the label, so neighbouring
    // tiles can come out equally wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ConstructViewTile::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

QSize ConstructViewTile::sizeHint() const {
    // Measured in the bold font that paintEvent() uses, since the widget's own font would give
    // another width. The hint's width is not counted.
    const QFontMetrics metrics(AppFonts::kBold13.applyTo(font()));
    return {metrics.horizontalAdvance(text()) + 24, kViewTileHeight};
}

void ConstructViewTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel outline, which is centred on the path, inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
    const bool lit = isEnabled() && (isDown() || hasFocus());
    if (m_selected) {
        painter.fillPath(shape, AppColors::withAlpha(AppColors::kConstructGreen, lit ? 0.30 : 0.22));
        painter.setPen(QPen(AppColors::withAlpha(AppColors::kConstructGreen, 0.8), 1));
    } else {
        painter.fillPath(shape, AppColors::withAlpha(AppColors::kWhite, lit ? 0.12 : 0.05));
        painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.10), 1));
    }
    painter.drawPath(shape);

    const QFont labelFont = AppFonts::kBold13.applyTo(font());
    const QFont hintFont = AppFonts::kConstructTileHint.applyTo(font());
    const QFontMetrics labelMetrics(labelFont);
    const QFontMetrics hintMetrics(hintFont);
    const int block = labelMetrics.height() + kViewTileGap + hintMetrics.height();
    // Centres both lines as one block: with font heights of 16 and 12 the block is 16 + 2 + 12 =
    // 30, so in a 54-pixel tile it starts at 12.
    const int top = (height() - block) / 2;
    const QColor labelInk = !isEnabled() ? AppColors::withAlpha(AppColors::kWhite, 0.32)
                            : m_selected ? QColor::fromRgba(AppColors::kConstructGreen)
                                         : AppColors::withAlpha(AppColors::kWhite, 0.92);
    painter.setFont(labelFont);
    painter.setPen(labelInk);
    painter.drawText(QRect(0, top, width(), labelMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                     labelMetrics.elidedText(text(), Qt::ElideRight, width() - 8));
    painter.setFont(hintFont);
    painter.setPen(AppColors::withAlpha(AppColors::kWhite, isEnabled() ? 0.5 : 0.25));
    painter.drawText(QRect(0, top + labelMetrics.height() + kViewTileGap, width(), hintMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, m_hint);
}

#include "moc_construct_view_tile.cpp"
