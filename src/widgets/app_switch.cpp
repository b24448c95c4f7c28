/*
 * Paints a checkable button as a pill-shaped track with a thumb at one end, reading the state
 * afresh on each paint. The click and toggle handling is QAbstractButton's own; the fixed size
 * policy holds the widget to its size hint in layouts.
 */
#include "widgets/app_switch.h"

#include <QPainter>

#include "base/app_palette.h"

namespace {

constexpr int kSwitchWidth = 44;
constexpr int kSwitchHeight = 24;
constexpr int kThumbInset = 3;

}  // namespace

AppSwitch::AppSwitch(QColor accent, QWidget* parent) : QAbstractButton(parent), m_accent(accent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AppSwitch::sizeHint() const {
    return {kSwitchWidth, kSwitchHeight};
}

void AppSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    painter.setPen(isChecked() ? Qt::NoPen : QPen(AppColors::withAlpha(AppColors::kWhite, 0.35), 1));
    painter.setBrush(isChecked() ? m_accent : AppColors::withAlpha(AppColors::kWhite, 0.08));
    painter.drawRoundedRect(track, radius, radius);
    const double side = track.height() - 2 * kThumbInset;
    // At 44 by 24 the track is 23 high and the thumb 17 wide; its left edge sits at 3.5 when off
    // and at 43.5 - 3 - 17 = 23.5 when on.
    const double left = isChecked() ? track.right() - kThumbInset - side : track.left() + kThumbInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor::fromRgb(AppColors::kBlack) : AppColors::withAlpha(AppColors::kWhite, 0.6));
    painter.drawEllipse(QRectF(left, track.top() + kThumbInset, side, side));
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.5), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}

#include "moc_app_switch.cpp"
