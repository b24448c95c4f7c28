/*
 * Lays out the details of one destruction power in a scrollable column. Everything is built once
 * in the constructor, from the power, the optional trait and the codex store, and nothing
 * refreshes it later, so changed data needs a new panel. The file-local helpers create the text
 * labels, the rounded emoji and the chips. The rounded backdrop belongs to the scroll area itself,
 * so the viewport and the content on top of it must stay unfilled.
 */
#include "echo/ui/echo_power_lab_info_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/packaged_assets.h"
#include "echo/echo_codex_store.h"
#include "echo/echo_power_lab.h"
#include "echo/ui/echo_theme.h"
#include "echo/ui/echo_wrap_layout.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kEmojiSide = 64;
constexpr int kEmojiRadius = 12;
constexpr int kPadding = 18;
constexpr int kGap = 12;
constexpr int kChipGap = 8;
constexpr int kChipPaddingX = 10;
constexpr int kChipPaddingY = 5;
constexpr double kKindOpacity = 0.55;
constexpr double kBodyOpacity = 0.8;
constexpr double kChipOpacity = 0.08;

// Plain text format keeps characters such as "<" in the data from being read as markup, and the
// transparent background lets the panel's colour show through.
QLabel* plainLabel(const QString& text, const AppTextStyle& style, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(colour)));
    return label;
}

// The emoji at 64 × 64 with rounded corners; an empty square when the image is missing.
QLabel* emojiImage(const EmojiDestructionPower& power, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The size is fixed before the image is checked, so the names beside it keep their position
    // even when there is no picture.
    label->setFixedSize(kEmojiSide, kEmojiSide);
    const QPixmap source(packaged_assets::path(power.assetPath()));
    if (source.isNull()) {
        return label;
    }
    const qreal ratio = label->devicePixelRatioF();
    // The pixmap holds physical pixels while painting stays in logical units: at a ratio of 2 it
    // is 128 × 128, yet the clip and the target below still use 64. Without the ratio set on it,
    // the emoji would cover only a quarter of the pixmap.
    QPixmap rounded(QSize(kEmojiSide, kEmojiSide) * ratio);
    rounded.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, and the clip leaves the corners unpainted, so they have
    // to be cleared first.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kEmojiSide, kEmojiSide), kEmojiRadius, kEmojiRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, kEmojiSide, kEmojiSide), source);
    // Painting has to finish before the label takes the pixmap, so that it receives the completed
    // image.
    painter.end();
    label->setPixmap(rounded);
    return label;
}

QLabel* chip(const EchoPowerLabChip& data, QWidget* parent) {
    QLabel* label = plainLabel(data.text(), AppFonts::kBold11, QColor::fromRgb(AppColors::kWhite), parent);
    // This replaces the whole sheet set by plainLabel, which is why the text colour is given
    // again. The first arg call fills %1 and %2 together, and each later call fills the lowest
    // number left: radius, vertical padding, then horizontal padding.
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px; padding: %4px %5px;")
                             .arg(AppColors::css(QColor::fromRgb(AppColors::kWhite)),
                                  AppColors::css(AppColors::withAlpha(AppColors::kWhite, kChipOpacity)))
                             .arg(AppRadii::kCorner8)
                             .arg(kChipPaddingY)
                             .arg(kChipPaddingX));
    return label;
}

}  // namespace

EchoPowerLabInfoPanel::EchoPowerLabInfoPanel(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait,
                                             QWidget* parent)
    : QScrollArea(parent) {
    // The style sheet below selects by this name, which keeps the backdrop and its corners off the
    // child widgets. The two strings have to change together.
    setObjectName(QStringLiteral("echoPowerLabInfoPanel"));
    // The content follows the panel's width, so long text and chips wrap; with the horizontal bar
    // off, anything wider could not be reached by a scroll bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("#echoPowerLabInfoPanel { background: %1; border-top-left-radius: %2px; "
                                 "border-top-right-radius: %2px; }")
                      .arg(AppColors::css(QColor::fromRgb(AppColors::kEchoLabPanel)))
                      .arg(AppRadii::kCorner16));
    // A filled viewport would cover the panel's background and square off its rounded corners.
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);

    const QColor white = QColor::fromRgb(AppColors::kWhite);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(kGap);
    heading->addWidget(emojiImage(power, content), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(plainLabel(QString::fromStdString(power.name), AppFonts::kBold22, white, content));
    names->addWidget(plainLabel(QString::fromStdString(power.powerTitle), AppFonts::kDemiBold15,
                                QColor::fromRgb(AppColors::kEchoCyan), content));
    names->addWidget(plainLabel(QString::fromStdString(power.powerKind), AppFonts::kRegular11,
                                AppColors::withAlpha(AppColors::kWhite, kKindOpacity), content));
    heading->addLayout(names, 1);
    column->addLayout(heading);

    QLabel* description = plainLabel(QString::fromStdString(power.powerDescription), AppFonts::kRegular13,
                                     AppColors::withAlpha(AppColors::kWhite, kBodyOpacity), content);
    description->setWordWrap(true);
    column->addWidget(description);

    auto* chips = new QWidget(content);
    auto* wrap = new EchoWrapLayout(kChipGap, chips);
    for (const EchoPowerLabChip& data : echoPowerLabChips(power, trait)) {
        wrap->addWidget(chip(data, chips));
    }
    column->addWidget(chips);

    // The store is asked only now, so an emoji captured while the panel is open does not add the
    // line.
    if (EchoCodexStore::instance().isEmojiCaptured(power.id)) {
        QLabel* found =
            plainLabel(kEchoPowerLabFoundLine, AppFonts::kRegular13, QColor::fromRgb(AppColors::kEchoViolet), content);
        found->setWordWrap(true);
        column->addWidget(found);
    }
    // Takes up spare height, so the rows stay together at the top when the panel is taller than
    // its content.
    column->addStretch(1);
    // The layout is already installed on the content, as QScrollArea requires before setWidget.
    // The scroll area owns the content from here on.
    setWidget(content);
    // setWidget turns the content's fill on, which makes it hide the backdrop behind it.
    content->setAutoFillBackground(false);
}

#include "moc_echo_power_lab_info_panel.cpp"
