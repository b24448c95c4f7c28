#include "widgets/accent_slider.h"

#include <QSlider>

#include "app/app_palette.h"

QSlider* accentSlider(int divisions, const QColor& accent) {
    auto* control = new QSlider(Qt::Horizontal);
    control->setRange(0, divisions);
    control->setPageStep(1);
    control->setCursor(Qt::PointingHandCursor);
    control->setStyleSheet(
        QString("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                "QSlider::handle:horizontal { background: %2; width: 16px; height: 16px;"
                " margin: -6px 0; border-radius: 8px; }")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.14)), AppColors::css(accent)));
    control->setMinimumHeight(24);
    return control;
}
