/*
 * Fills the widget with a vertical black fade and draws a hairline over its clear end.
 */
#include "multiverse/ui/top_chrome_shade.h"

#include <QLinearGradient>
#include <QPainter>

#include "base/app_palette.h"

TopChromeShade::TopChromeShade(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TopChromeShade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The gradient is built from the current height at each paint, so its stops keep their
    // proportions after a resize.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, AppColors::withAlpha(AppColors::kBlack, 0.55));
    shade.setColorAt(0.65, AppColors::withAlpha(AppColors::kBlack, 0.28));
    shade.setColorAt(1, AppColors::withAlpha(AppColors::kBlack, 0));
    painter.fillRect(rect(), shade);
    // Drawn after the fade on the last pixel row, row 49 at a height of 50.
    painter.fillRect(QRect(0, height() - 1, width(), 1), AppColors::withAlpha(AppColors::kWhite, 0.06));
}

#include "moc_top_chrome_shade.cpp"
