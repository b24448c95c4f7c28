/*
 * Draws a pill-shaped button whose width depends on whether it is selected. A click does not
 * change the selection; the owner does that through setSelected(), which asks for a new layout and
 * a repaint. Measuring and painting share labelFont() and the same constants, so the two must
 * change together.
 */
#include "scenes/ui/scene_filter_chip.h"

#include <QPainter>

#include "scenes/ui/scene_icons.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kFilterChipHeight = 32;
constexpr int kPaddingX = 14;
constexpr int kCheck = 16;
constexpr int kCheckGap = 4;

}  // namespace

SceneFilterChip::SceneFilterChip(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SceneFilterChip::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    // The selected chip is wider, so the layout has to ask for the size hint again; a repaint
    // alone would leave the old width.
    updateGeometry();
    update();
}

QFont SceneFilterChip::labelFont() const {
    return (m_selected ? AppFonts::kBold13 : AppFonts::kRegular13).applyTo(font());
}

QSize SceneFilterChip::sizeHint() const {
    // Measured in the font of the current state. A label of 40 px gives 68 unselected; if it is 44
    // px in bold, the selected chip needs 28 + 44 + 20 = 92.
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    return {2 * kPaddingX + label + (m_selected ? kCheck + kCheckGap : 0), kFilterChipHeight};
}

void SceneFilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor ink = m_selected ? QColor::fromRgba(AppColors::kSceneChipSelectedBorder)
                                  : AppColors::withAlpha(AppColors::kWhite, 0.75);
    painter.setPen(m_selected ? QPen(ink, 1) : QPen(AppColors::withAlpha(AppColors::kWhite, 0.18), 1));
    QColor fill = m_selected ? QColor::fromRgba(AppColors::kSceneChipSelected)
                             : AppColors::withAlpha(AppColors::kWhite, underMouse() ? 0.08 : 0.04);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, AppRadii::kCorner16, AppRadii::kCorner16);

    int x = kPaddingX;
    if (m_selected) {
        glyphIcon(app_glyphs::check(), ink).paint(&painter, QRect(x, (height() - kCheck) / 2, kCheck, kCheck));
        x += kCheck + kCheckGap;
    }
    painter.setFont(labelFont());
    painter.setPen(ink);
    // At the hinted size exactly the label's width is left: 92 − 34 − 14 = 44 for the selected
    // chip.
    painter.drawText(QRect(x, 0, width() - x - kPaddingX, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_scene_filter_chip.cpp"
