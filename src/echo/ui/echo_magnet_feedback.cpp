/*
 * Draws the absorb effect as a child widget laid over a whole window and reports its removal
 * through a future. One animation runs from 0 to 1; each new value asks for a repaint, and
 * paintEvent turns the current value into an EchoMagnetFrame that gives the scrim, the ring and
 * the glyph column their opacity, scale and offset. The end of the animation calls the onDone
 * callback, with which showEchoMagnetAbsorbFX hides and deletes the overlay. The overlay's
 * destruction, not the end of the animation, completes the future.
 */
#include "echo/ui/echo_magnet_feedback.h"

#include <algorithm>
#include <memory>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QRadialGradient>
#include <QVariantAnimation>

#include "app/audio_store.h"
#include "echo/echo_absorb_result.h"
#include "echo/echo_magnet_curves.h"
#include "echo/ui/echo_theme.h"
#include "widgets/widget_mounted.h"

namespace {

constexpr double kRingDiameter = 120.0;
constexpr double kRingBorderWidth = 3.0;
constexpr double kRingGlowBlur = 48.0;
constexpr double kRingGlowSpread = 8.0;
constexpr double kDiscDiameter = 72.0;
constexpr double kDiscGlowOpacity = 0.6;
constexpr double kDiscGlowBlur = 24.0;
constexpr double kDiscEdgeOpacity = 0.35;
constexpr double kCaptionGap = 12.0;
constexpr double kLineOpacity = 0.7;

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.6 taken at
// 0.5 ends at 0.3.
QColor atOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// The blurred shadow of a circle as a radial gradient: full strength up to half the blur inside its edge, half
// at the edge, clear one blur outside it.
void paintGlow(QPainter& painter, QPointF centre, double radius, double blur, const QColor& color) {
    // Gradient positions are fractions of this outer radius. The disc, with radius 36 and blur 24,
    // has an outer radius of 60, so its stops fall at 24/60 = 0.4 (full), 36/60 = 0.6 (half) and
    // 1.0 (clear).
    const double outer = radius + blur;
    QRadialGradient gradient(centre, outer);
    const QColor clear = atOpacity(color, 0.0);
    gradient.setColorAt(0.0, color);
    // A blur more than twice the radius would put this stop below 0, which QGradient does not
    // accept; it then stays at the centre.
    gradient.setColorAt(std::max(0.0, (radius - blur / 2.0) / outer), color);
    gradient.setColorAt(radius / outer, atOpacity(color, 0.5));
    gradient.setColorAt(1.0, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
}

}  // namespace

EchoMagnetAbsorbOverlay::EchoMagnetAbsorbOverlay(const EchoTrait& trait, bool isNew, std::function<void()> onDone,
                                                 QWidget* window)
    : QWidget(window),
      m_trait(trait),
      m_isNew(isNew),
      m_onDone(std::move(onDone)),
      m_ctrl(new QVariantAnimation(this)) {
    setObjectName("echoMagnetAbsorbOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString::fromStdString(echoAbsorbCaption(isNew)));
    setAccessibleDescription(QString::fromStdString(echoAbsorbLine(trait)));
    // No layout manages the overlay, so it takes the window's size here and watches the window's
    // resize events to keep it.
    if (window != nullptr) {
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

    m_ctrl->setStartValue(0.0);
    m_ctrl->setEndValue(1.0);
    m_ctrl->setDuration(kEchoMagnetDurationMs);
    connect(m_ctrl, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The callback runs inside a signal of m_ctrl, which this widget owns, so a callback that
    // removes the overlay has to put off the deletion, as deleteLater() does.
    connect(m_ctrl, &QVariantAnimation::finished, this, [this] {
        if (m_onDone) {
            m_onDone();
        }
    });
    // A child added to a window that is already visible stays hidden until it is shown; raise()
    // then puts it above the siblings that exist at this moment.
    show();
    raise();
    m_ctrl->start();
}

bool EchoMagnetAbsorbOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The resize is only observed: the event goes on to the window as usual.
    return QWidget::eventFilter(watched, event);
}

void EchoMagnetAbsorbOverlay::paintEvent(QPaintEvent*) {
    const EchoMagnetFrame frame = EchoMagnetFrame::at(m_ctrl->currentValue().toDouble());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), AppColors::withAlpha(AppColors::kScrim, frame.scrimOpacity));
    paintRing(painter, frame);
    paintGlyphGroup(painter, frame);
}

void EchoMagnetAbsorbOverlay::paintRing(QPainter& painter, const EchoMagnetFrame& frame) const {
    if (frame.ringBorderOpacity <= 0.0 && frame.ringGlowOpacity <= 0.0) {
        return;
    }
    painter.save();
    painter.translate(QRectF(rect()).center());
    // Scaling after the move to the middle keeps the ring centred while it grows or shrinks. The
    // border's width and the glow scale with it.
    painter.scale(frame.ringScale, frame.ringScale);
    const double radius = kRingDiameter / 2.0;
    paintGlow(painter, {}, radius + kRingGlowSpread, kRingGlowBlur,
              atOpacity(m_trait.hueColor(), frame.ringGlowOpacity));
    // paintGlow leaves its gradient as the brush; without this reset the ellipse below would be
    // filled with it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kEchoCyan, frame.ringBorderOpacity), kRingBorderWidth));
    // The border lies inside the circle's edge.
    const double middle = radius - kRingBorderWidth / 2.0;
    // At scale 1 the outline's middle lies at 58.5, so the 3 wide border covers the radii 57 to
    // 60.
    painter.drawEllipse(QPointF(), middle, middle);
    painter.restore();
}

void EchoMagnetAbsorbOverlay::paintGlyphGroup(QPainter& painter, const EchoMagnetFrame& frame) const {
    if (frame.glyphOpacity <= 0.0) {
        return;
    }
    const QFont captionFont = AppFonts::kEchoAbsorbCaption.applyTo(font());
    const QFont lineFont = AppFonts::kRegular13.applyTo(font());
    const double captionHeight = QFontMetricsF(captionFont).height();
    const double lineHeight = QFontMetricsF(lineFont).height();
    // The disc, the gap and both text lines are centred as one column, so the disc itself sits
    // above the window's middle. `top` then walks down from minus half this height.
    const double columnHeight = kDiscDiameter + kCaptionGap + captionHeight + lineHeight;
    const double textWidth = std::max(1, width());

    painter.save();
    // This opacity multiplies the alpha of everything drawn below, so the whole group fades
    // together while the colours keep their relative strengths.
    painter.setOpacity(frame.glyphOpacity);
    painter.translate(QRectF(rect()).center() + QPointF(0.0, frame.glyphOffsetY));
    painter.scale(frame.glyphScale, frame.glyphScale);
    double top = -columnHeight / 2.0;

    const QColor hue = m_trait.hueColor();
    const double discRadius = kDiscDiameter / 2.0;
    const QPointF discCentre(0.0, top + discRadius);
    paintGlow(painter, discCentre, discRadius, kDiscGlowBlur, atOpacity(hue, kDiscGlowOpacity));
    QRadialGradient fill(discCentre, discRadius);
    fill.setColorAt(0.0, hue);
    fill.setColorAt(1.0, atOpacity(hue, kDiscEdgeOpacity));
    // The pen is still the Qt::NoPen set by paintGlow, so the disc gets no outline.
    painter.setBrush(fill);
    painter.drawEllipse(discCentre, discRadius, discRadius);

    painter.setPen(QColor::fromRgba(AppColors::kWhite));
    painter.setFont(AppFonts::kEchoAbsorbGlyph.applyTo(font()));
    painter.drawText(QRectF(-discRadius, top, kDiscDiameter, kDiscDiameter), Qt::AlignCenter,
                     QString::fromStdString(m_trait.glyph()));
    top += kDiscDiameter + kCaptionGap;

    painter.setFont(captionFont);
    // The caption is read back from the accessible name set in the constructor, as the second line
    // is from the accessible description; changing either also changes what is painted.
    painter.drawText(QRectF(-textWidth / 2.0, top, textWidth, captionHeight), Qt::AlignHCenter | Qt::AlignTop,
                     accessibleName());
    top += captionHeight;

    painter.setPen(AppColors::withAlpha(AppColors::kWhite, kLineOpacity));
    painter.setFont(lineFont);
    painter.drawText(QRectF(-textWidth / 2.0, top, textWidth, lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                     accessibleDescription());
    painter.restore();
}

QFuture<void> showEchoMagnetAbsorbFX(QWidget* context, const EchoTrait& trait, bool isNew) {
    if (!widgetMounted(QPointer<QWidget>(context))) {
        return QtFuture::makeReadyFuture();
    }
    AudioStore::instance().playAbsorbSfx();

    // A QPromise cannot be copied, so it is shared: the handler of destroyed() keeps it alive
    // until the overlay is gone.
    auto removed = std::make_shared<QPromise<void>>();
    removed->start();
    // The callback is needed before the overlay exists, so it gets a holder that is filled after
    // construction. This relies on the run not ending inside the constructor; the holder would
    // still be null then and the overlay would never be removed.
    auto entry = std::make_shared<QPointer<EchoMagnetAbsorbOverlay>>();
    auto* overlay = new EchoMagnetAbsorbOverlay(
        trait, isNew,
        [entry] {
            // Hiding takes the overlay off the screen at once, while the deletion, and with it the
            // future, waits for the event loop.
            if (*entry) {
                (*entry)->hide();
                (*entry)->deleteLater();
            }
        },
        context->window());
    *entry = overlay;
    // The window may take the overlay with it before the run ends; the future completes either way.
    QObject::connect(overlay, &QObject::destroyed, [removed] { removed->finish(); });
    return removed->future();
}

#include "moc_echo_magnet_feedback.cpp"
