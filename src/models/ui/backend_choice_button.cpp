/*
 * Draws one backend button by hand and animates its change between picked and not picked.
 * setSelected() switches the flag at once and starts the animations, whose ticks store a fraction
 * and ask for a repaint. paintEvent() works out the colours, the border and the mark's opacity
 * from the flag and the two fractions. The fill fraction moves on from where it stands, while the
 * mark fraction starts again at 0 with each change.
 */
#include "models/ui/backend_choice_button.h"

#include <algorithm>

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include "base/app_palette.h"
#include "models/ui/backend_marks.h"
#include "models/ui/models_theme.h"

namespace {

constexpr int kLabelPadding = 6;
// Text measured to the pixel may still be elided when drawn.
constexpr int kLabelSlack = 2;

constexpr int kFillMs = 200;
constexpr int kMarkFadeMs = 160;

// Mixes each channel in a straight line, alpha included: part 0 gives `from`, part 1 gives `to`,
// and an alpha going from 0.1 to 1.0 stands at 0.55 halfway.
QColor blend(const QColor& from, const QColor& to, double part) {
    const auto mix = [part](double a, double b) { return a + (b - a) * part; };
    return QColor::fromRgbF(
        static_cast<float>(mix(from.redF(), to.redF())), static_cast<float>(mix(from.greenF(), to.greenF())),
        static_cast<float>(mix(from.blueF(), to.blueF())), static_cast<float>(mix(from.alphaF(), to.alphaF())));
}

QColor inkOf(bool selected) {
    return QColor::fromRgba(selected ? AppColors::kBlack : AppColors::kChatChoiceInk);
}

}  // namespace

// The fill fraction starts at its end value and the mark fraction at 1, so a new button shows its
// state at once, without an animation.
BackendChoiceButton::BackendChoiceButton(AIInferenceBackend backend, Look look, bool selected, QWidget* parent)
    : QAbstractButton(parent),
      m_backend(backend),
      m_look(look),
      m_selected(selected),
      m_fillPart(selected ? 1.0 : 0.0),
      m_fill(new QVariantAnimation(this)),
      m_mark(new QVariantAnimation(this)) {
    m_fill->setDuration(kFillMs);
    connect(m_fill, &QVariantAnimation::valueChanged, this, [this](const QVariant& part) {
        m_fillPart = part.toDouble();
        update();
    });
    m_mark->setDuration(kMarkFadeMs);
    // The cross-fade has the same range each time, so it is set once here; setSelected() sets the
    // range of the fill for each run.
    m_mark->setStartValue(0.0);
    m_mark->setEndValue(1.0);
    connect(m_mark, &QVariantAnimation::valueChanged, this, [this](const QVariant& part) {
        m_markPart = part.toDouble();
        update();
    });
    setText(ai_backend::shortLabel(backend));
    setToolTip(ai_backend::longLabel(backend));
    setAccessibleName(ai_backend::longLabel(backend));
    setSizePolicy(m_look.iconOnly ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unchanged value returns early, so the picker can call this on all its buttons and only those
// that change will animate.
void BackendChoiceButton::setSelected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    m_fill->stop();
    // Starts from the fraction now drawn: a button unpicked at 0.4 runs from 0.4 to 0, still over
    // the full duration.
    m_fill->setStartValue(m_fillPart);
    m_fill->setEndValue(selected ? 1.0 : 0.0);
    m_fill->start();
    // Only the icon form draws with m_markPart; a text button leaves it at 1.
    if (m_look.iconOnly) {
        m_mark->stop();
        m_mark->start();
    }
    update();
}

QColor BackendChoiceButton::fillColor() const {
    return blend(QColor::fromRgba(AppColors::kChatChoiceFill), QColor::fromRgba(AppColors::kChatAmber), m_fillPart);
}

QSize BackendChoiceButton::sizeHint() const {
    if (m_look.iconOnly) {
        return {m_look.height, m_look.height};
    }
    const AppTextStyle& style = m_look.compact ? AppFonts::kRegular11 : AppFonts::kRegular12;
    QFont bold = style.applyTo(font());
    // Measured in bold although only the picked label is drawn bold, so that a pick never asks for
    // more width.
    bold.setBold(true);
    // As wide as the widest label, so that equal shares of the picker fit every label.
    int widest = 0;
    for (const AIInferenceBackend backend :
         {AIInferenceBackend::cpuTiled, AIInferenceBackend::gpu, AIInferenceBackend::cpuSimd}) {
        widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(ai_backend::shortLabel(backend)));
    }
    // A widest label of 52 px gives 52 + 12 + 2 = 66 px.
    return {widest + 2 * kLabelPadding + kLabelSlack, m_look.height};
}

// A text button may shrink to a square; paintEvent() then elides the label.
QSize BackendChoiceButton::minimumSizeHint() const {
    return m_look.iconOnly ? sizeHint() : QSize(m_look.height, m_look.height);
}

void BackendChoiceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border grows from 1 to 1.5 px with the fill. A pen is centred on its outline, so the box
    // is inset by half the width, 0.75 px when picked, to keep the stroke inside the widget.
    const double borderWidth = 1.0 + 0.5 * m_fillPart;
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(
        QPen(blend(AppColors::withAlpha(AppColors::kWhite, 0.1), QColor::fromRgba(AppColors::kChatAmber), m_fillPart),
             borderWidth));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(box, m_look.radius, m_look.radius);

    if (m_look.iconOnly) {
        // With two states the old ink is that of the opposite flag. Halfway, at 0.5, the curves
        // give the old mark 1 - 0.125 = 0.875 and the new one 0.875, so the mark stays nearly
        // solid throughout.
        if (m_markPart < 1.0) {
            // The mark in the old ink fades out as the one in the new ink fades in.
            paintMark(painter, inkOf(!m_selected),
                      1.0 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(m_markPart));
        }
        paintMark(painter, inkOf(m_selected), QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_markPart));
        return;
    }
    const AppTextStyle& style = m_look.compact ? AppFonts::kRegular11 : AppFonts::kRegular12;
    QFont labelFont = style.applyTo(font());
    labelFont.setBold(m_selected);
    painter.setFont(labelFont);
    painter.setPen(inkOf(m_selected));
    const QRect textBox = rect().adjusted(kLabelPadding, 0, -kLabelPadding, 0);
    painter.drawText(textBox, Qt::AlignCenter,
                     QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, textBox.width()));
}

// The path is drawn on 24 units, so a scale of 16/24 or 17/24 brings it to its size in pixels. The
// move comes before the scale, so its offset counts in pixels. save() and restore() keep the
// opacity and the transform from carrying over to the second mark of a cross-fade.
void BackendChoiceButton::paintMark(QPainter& painter, const QColor& ink, double opacity) const {
    const double side = m_look.compact ? 16 : 17;
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(rect().center().x() + 0.5 - side / 2, rect().center().y() + 0.5 - side / 2);
    painter.scale(side / 24, side / 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(backendMark(m_backend));
    painter.restore();
}

#include "moc_backend_choice_button.cpp"
