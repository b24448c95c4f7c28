/*
 * A pill-shaped button with an icon and a label for each of its two states. A click only calls the
 * callback; the state changes when the owner calls setOn, which also renews the accessible name,
 * the size hint and the picture. Painting and the size hint use the same insets and label font, so
 * the content fits the hinted size.
 */
#include "app/ui/zozizadivo_audio_toggle.h"

#include <cmath>

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/ui/shell_theme.h"

namespace {

constexpr int kInsetX = 14;
constexpr int kInsetY = 10;
constexpr int kGap = 8;

const QColor kBoxFill = AppColors::withAlpha(AppColors::kBlack, 0.34);
const QColor kBoxBorder = AppColors::withAlpha(AppColors::kWhite, 0.10);
const QColor kLabelColor = AppColors::withAlpha(AppColors::kWhite, 0.90);
const QColor kHoverShade = AppColors::withAlpha(AppColors::kWhite, 0.055);
const QColor kPressShade = AppColors::withAlpha(AppColors::kWhite, 0.14);

// The icon's pixels in one colour, keeping their coverage.
QImage tinted(const QIcon& icon, int size, double devicePixelRatio, const QColor& color) {
    // The conversion guarantees an alpha channel, which SourceIn needs: it keeps the fill only as
    // far as the existing pixels are opaque, so soft edges stay soft.
    QImage image =
        icon.pixmap(QSize(size, size), devicePixelRatio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

}  // namespace

ZoziZadivoAudioToggle::ZoziZadivoAudioToggle(bool on, std::function<void()> onTap, QString onLabel, QString offLabel,
                                             QIcon onIcon, QIcon offIcon, QWidget* parent)
    : QAbstractButton(parent),
      m_on(on),
      m_onTap(std::move(onTap)),
      m_onLabel(std::move(onLabel)),
      m_offLabel(std::move(offLabel)),
      m_onIcon(std::move(onIcon)),
      m_offIcon(std::move(offIcon)) {
    setCursor(Qt::PointingHandCursor);
    // Clicks do not take the focus, so the shade that paintEvent draws for a focused pill does not
    // linger after a mouse press.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(currentLabel());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            m_onTap();
        }
    });
}

void ZoziZadivoAudioToggle::setOn(bool on) {
    if (on == m_on) {
        return;
    }
    m_on = on;
    setAccessibleName(currentLabel());
    // The two labels may differ in width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QColor ZoziZadivoAudioToggle::iconColor() const {
    return QColor::fromRgba(m_on ? AppColors::kAudioOn : AppColors::kAudioOff);
}

QFont ZoziZadivoAudioToggle::labelFont() const {
    return AppFonts::kAudioPillLabel.applyTo(font());
}

// The width follows the current label only: 14 + icon + 8 + label + 14, rounded up. The height is
// the taller of icon and text plus 10 above and below, so a row of 18 gives 38.
QSize ZoziZadivoAudioToggle::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    const double labelWidth = metrics.horizontalAdvance(currentLabel());
    const double rowHeight = std::max<double>(kIconSize, metrics.height());
    return {static_cast<int>(std::ceil(kInsetX + kIconSize + kGap + labelWidth + kInsetX)),
            static_cast<int>(std::ceil(kInsetY + rowHeight + kInsetY))};
}

void ZoziZadivoAudioToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Half a pixel in on each side puts the one-pixel border on pixel centres and inside the
    // widget: a width of 100 is outlined from 0.5 to 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, kBoxFill);
    // The shades are translucent and go over the fill; a press takes precedence over hover and
    // focus.
    if (isDown()) {
        painter.fillPath(shape, kPressShade);
    } else if (m_hovered || hasFocus()) {
        painter.fillPath(shape, kHoverShade);
    }
    painter.setPen(QPen(kBoxBorder, 1));
    painter.drawPath(shape);

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double middle = height() / 2.0;
    const QImage icon = tinted(m_on ? m_onIcon : m_offIcon, kIconSize, devicePixelRatioF(), iconColor());
    // The target is in logical pixels, so an icon rendered for a higher pixel ratio keeps its size
    // and gains detail.
    painter.drawImage(QRectF(kInsetX, middle - kIconSize / 2.0, kIconSize, kIconSize), icon);

    painter.setFont(font);
    painter.setPen(kLabelColor);
    // Centres ascent plus descent on the middle: with middle 19, ascent 12 and descent 4 the
    // baseline is 23 and the text spans 11 to 27.
    const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(kInsetX + kIconSize + kGap, baseline), currentLabel());
}

void ZoziZadivoAudioToggle::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ZoziZadivoAudioToggle::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_zozizadivo_audio_toggle.cpp"
