/*
 * Sizes and paints the tabs by hand, without calling the base class's painting. The size hint and
 * the paint loop build on the same constants and font metrics, so a change to the stacking in one
 * must be matched in the other, or label and underline no longer fit the tab.
 */
#include "widgets/icon_tab_bar.h"

#include <algorithm>

#include <QPainter>

#include "widgets/app_theme.h"

namespace {

constexpr int kIconSize = 18;
constexpr int kPadTop = 8;
constexpr int kIconGap = 4;
constexpr int kPadBottom = 8;
constexpr int kIndicator = 2;
constexpr int kSidePad = 12;
constexpr double kIdleOpacity = 0.6;

}  // namespace

IconTabBar::IconTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(true);
    setDrawBase(false);
    setFont(AppFonts::kDemiBold13.applyTo(font()));
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
}

QSize IconTabBar::tabSizeHint(int index) const {
    const QFontMetrics metrics(font());
    // A 50 px label gives 50 + 2 * 12 = 74; a label narrower than the icon still gets 18 + 24 =
    // 42.
    const int width = std::max(kIconSize, metrics.horizontalAdvance(tabText(index))) + 2 * kSidePad;
    return {width, kPadTop + kIconSize + kIconGap + metrics.height() + kPadBottom + kIndicator};
}

QSize IconTabBar::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

void IconTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    for (int index = 0; index < count(); ++index) {
        const QRect tab = tabRect(index);
        const bool selected = index == currentIndex();
        const QColor ink = selected ? QColor(Qt::white) : AppColors::withAlpha(AppColors::kWhite, kIdleOpacity);
        const QRect iconRect(tab.center().x() - kIconSize / 2, tab.top() + kPadTop, kIconSize, kIconSize);
        painter.setOpacity(selected ? 1.0 : kIdleOpacity);
        tabIcon(index).paint(&painter, iconRect);
        // The idle label's ink carries its own 0.6 alpha, so the painter goes back to full
        // opacity; otherwise the label would be dimmed twice, to 0.36.
        painter.setOpacity(1.0);
        const QRect textRect(tab.left(), iconRect.bottom() + 1 + kIconGap, tab.width(), metrics.height());
        painter.setPen(ink);
        painter.drawText(textRect, Qt::AlignCenter, metrics.elidedText(tabText(index), Qt::ElideRight, tab.width()));
        if (selected) {
            // QRect::bottom() is the last row inside the rectangle, so the + 1 puts the 2 px line
            // on the last two rows.
            painter.fillRect(QRect(tab.left(), tab.bottom() - kIndicator + 1, tab.width(), kIndicator),
                             QColor::fromRgba(AppColors::kCyanAccent));
        }
    }
}

#include "moc_icon_tab_bar.cpp"
