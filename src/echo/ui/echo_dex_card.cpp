/*
 * Builds one dex card from labels and a portrait, and paints the rounded background beneath them
 * by hand. The card keeps its own copy of the entry, which supplies the hue for painting and the
 * data for the tap. A click goes to showDetail, which picks one of the two callbacks' routes: the
 * power demo at once, or a detail sheet that receives the assign callback.
 */
#include "echo/ui/echo_dex_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "echo/echo_dex_rules.h"
#include "echo/ui/echo_elided_label.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "echo/ui/echo_trait_detail_sheet.h"

namespace {

constexpr double kEchoDexCardPortrait = 52;
constexpr double kEchoDexCardBorderOpacity = 0.28;
constexpr double kEchoDexCardWashOpacity = 0.12;

// The label is returned without a parent; adding it to the card's layout gives it one. Opacity is
// the alpha of white text, from 0 to 1, and name is the object name.
QLabel* echoDexCardText(const std::string& text, const AppTextStyle& style, double opacity, const char* name) {
    auto* label = new EchoElidedLabel(QString::fromStdString(text));
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)), style.css()));
    return label;
}

}  // namespace

EchoDexCard::EchoDexCard(const EchoCodexEntry& entry, std::function<void()> onAssign,
                         std::function<void(const EmojiDestructionPower&)> onPowerDemo, QWidget* parent)
    : QAbstractButton(parent), m_entry(entry), m_onAssign(std::move(onAssign)), m_onPowerDemo(std::move(onPowerDemo)) {
    setCursor(Qt::PointingHandCursor);
    // The grid gives every card its cell.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto* number = new QLabel(QString::fromStdString(echoDexNumberText(entry.trait.dexNumber())));
    number->setObjectName("dexNumber");
    number->setStyleSheet(
        QString("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.7)), AppFonts::kEchoDexNumber.css()));
    auto* count = new QLabel(QString::fromStdString(echoCaptureCountChip(entry.count)));
    count->setObjectName("dexCount");
    count->setStyleSheet(QString("color: %1; background: %2; border-radius: %3px; padding: 1px 6px; %4")
                             .arg(AppColors::css(QColor::fromRgb(AppColors::kEchoCyan)),
                                  AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.1)))
                             .arg(AppRadii::kCorner8)
                             .arg(AppFonts::kBold11.css()));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(number);
    top->addStretch();
    top->addWidget(count);

    const EchoDexCardName name = echoDexCardName(entry.trait);
    setAccessibleName(QString::fromStdString(echoDexNumberText(entry.trait.dexNumber()) + " " + name.name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(2);
    layout->addLayout(top);
    // This stretch and the one after the portrait share the spare height equally, which centres
    // the portrait between the top row and the text. A card without a title line simply gets
    // larger gaps, since its size comes from the grid.
    layout->addStretch();
    layout->addWidget(new EchoPortrait(entry.trait, kEchoDexCardPortrait, true, false), 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(echoDexCardText(name.name, AppFonts::kBold14, 1.0, "dexName"));
    if (!name.title.empty()) {
        layout->addWidget(echoDexCardText(name.title, AppFonts::kRegular11, 0.75, "dexPowerTitle"));
    }
    layout->addWidget(echoDexCardText(echoDexBiomeRoleLine(entry.trait), AppFonts::kRegular11, 0.55, "dexBiomeRole"));

    // The button base class also emits clicked for the space key, so keyboard users reach the same
    // route.
    connect(this, &QAbstractButton::clicked, this, &EchoDexCard::showDetail);
}

QSize EchoDexCard::sizeHint() const {
    // The aspect is width divided by height, and the cast drops the fraction: an aspect of 0.75
    // would give 140 by 186, from 186.67.
    return {140, static_cast<int>(140 / kEchoDexCellAspect)};
}

void EchoDexCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border inside the widget: at a width of 140 the box
    // runs from 0.5 to 139.5, and its stroke covers exactly 0 to 140.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, AppRadii::kCorner14, AppRadii::kCorner14);
    painter.fillPath(shape, QColor::fromRgb(AppColors::kEchoDexCard));

    const QColor hue = m_entry.trait.hueColor();
    QColor wash = hue, clear = hue, border = hue;
    wash.setAlphaF(static_cast<float>(kEchoDexCardWashOpacity));
    // The lower end keeps the hue and loses just its alpha, so the wash fades from 0.12 at the top
    // through 0.06 at mid height to nothing.
    clear.setAlpha(0);
    border.setAlphaF(static_cast<float>(kEchoDexCardBorderOpacity));
    QLinearGradient fade(box.topLeft(), box.bottomLeft());
    fade.setColorAt(0, wash);
    fade.setColorAt(1, clear);
    painter.fillPath(shape, fade);
    // Drawn last so that the fills do not cover the border. The painter has no brush set, so
    // drawPath adds the outline alone.
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

void EchoDexCard::showDetail() {
    // Both lookups must succeed for the demo. A species without a persona id, or with an id the
    // catalog does not know, falls through to the sheet.
    if (const std::optional<std::int64_t> persona = m_entry.trait.emojiPersonaId()) {
        if (const std::optional<EmojiDestructionPower> power = EmojiDestructionPowerCatalog::byId(*persona)) {
            m_onPowerDemo(*power);
            return;
        }
    }
    showEchoTraitDetailSheet(this, m_entry, m_onAssign);
}

#include "moc_echo_dex_card.cpp"
