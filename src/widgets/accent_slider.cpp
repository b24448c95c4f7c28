#include "widgets/accent_slider.h"

#include <QSlider>
#include <QWheelEvent>

#include "base/app_palette.h"

namespace {

// Takes the wheel only while it has the focus; otherwise the wheel goes on to what holds it (a sheet scrolls),
// so a wheel turned over a list of sliders never moves the one that happens to be under the pointer.
class FocusWheelSlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QSlider::wheelEvent(event);
    }
};

}  // namespace

QSlider* accentSlider(int divisions, const QColor& accent) {
    auto* control = new FocusWheelSlider(Qt::Horizontal);
    control->setRange(0, divisions);
    control->setPageStep(1);
    control->setCursor(Qt::PointingHandCursor);
    control->setFocusPolicy(Qt::StrongFocus);
    control->setStyleSheet(
        QString("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                "QSlider::handle:horizontal { background: %2; width: 16px; height: 16px;"
                " margin: -6px 0; border-radius: 8px; }")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.14)), AppColors::css(accent)));
    control->setMinimumHeight(24);
    return control;
}
