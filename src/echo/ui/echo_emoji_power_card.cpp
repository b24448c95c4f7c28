/*
 * Paints a tappable card around child widgets. The constructor loads the picture, picks the border
 * colour and lays out an optional tag at the top and the title at the bottom, with a stretch
 * between them. paintEvent() then fills the card, draws the picture in the area that imageBox()
 * derives from that layout, and strokes the border last. Picture, border and tag are settled at
 * construction, so a changed found state needs a new card.
 */
#include "echo/ui/echo_emoji_power_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QVBoxLayout>

#include "app/packaged_assets.h"
#include "echo/echo_emoji_powers_filter_state.h"
#include "echo/echo_skill_rules.h"
#include "echo/ui/echo_clamped_label.h"
#include "echo/ui/echo_theme.h"

namespace {

constexpr int kEchoPowerCardHintWidth = 120;

// Shares loaded pixmaps through QPixmapCache under their file path. An empty path or a failed load
// gives a null pixmap, for which paintEvent() draws just the card and border; failures are not
// cached, so the next card tries the file again.
QPixmap echoPowerImage(const EmojiDestructionPower& power) {
    QPixmap image;
    const QString file = packaged_assets::path(power.assetPath());
    // The order of the tests matters: a cache hit fills the image and ends the chain, so the file
    // is read just on a miss.
    if (!file.isEmpty() && !QPixmapCache::find(file, &image) && image.load(file)) {
        QPixmapCache::insert(file, image);
    }
    return image;
}

}  // namespace

EchoEmojiPowerCard::EchoEmojiPowerCard(const EmojiDestructionPower& power, bool found,
                                       const std::optional<EchoTrait>& sample, std::function<void()> onTap,
                                       QWidget* parent)
    : QAbstractButton(parent),
      m_power(power),
      m_found(found),
      m_border(echoFoundBorderColor(found, sample, QColor::fromRgb(AppColors::kEchoCyan),
                                    QColor::fromRgb(AppColors::kEchoViolet))),
      m_image(echoPowerImage(power)),
      m_title(new EchoClampedLabel(QString::fromStdString(power.powerTitle), 2)) {
    setCursor(Qt::PointingHandCursor);
    // The grid gives every card its cell.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The button's own text stays empty, so assistive tools need this name.
    setAccessibleName(QString::fromStdString(power.name + " · " + power.powerTitle));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    if (!found) {
        auto* tag = new QLabel("FIND");
        tag->setObjectName("findTag");
        tag->setStyleSheet(QString("color: %1; background: %2; border-radius: %3px; padding: 1px 5px; %4")
                               .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.9)),
                                    AppColors::css(AppColors::withAlpha(AppColors::kBlack, 0.65)))
                               .arg(AppRadii::kCorner4)
                               .arg(AppFonts::kEchoFindTag.css()));
        top->addWidget(tag);
    }

    m_title->setObjectName("powerCardTitle");
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(
        QString("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.9)), AppFonts::kDemiBold11.css()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(m_title);

    // An empty function is accepted: the tap then does nothing.
    connect(this, &QAbstractButton::clicked, this, [this, tap = std::move(onTap)] {
        if (tap) {
            tap();
        }
    });
}

QSize EchoEmojiPowerCard::sizeHint() const {
    // The aspect is width over height: 0.75 would turn the width of 120 into a height of 160. The
    // cast drops any fraction.
    return {kEchoPowerCardHintWidth, static_cast<int>(kEchoPowerCardHintWidth / kEchoPowerCellAspect)};
}

// Needs the layout to have placed the title, since the box ends just above it. The tag's row is
// not taken off, so the tag can lie over the picture.
QRect EchoEmojiPowerCard::imageBox() const {
    const QMargins margins = layout()->contentsMargins();
    QRect box = rect().marginsRemoved(margins);
    box.setBottom(m_title->geometry().top() - layout()->spacing());
    return box;
}

void EchoEmojiPowerCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel inwards, the one-pixel border covers whole pixels and is not cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, AppRadii::kCorner12, AppRadii::kCorner12);
    painter.fillPath(shape, QColor::fromRgb(AppColors::kEchoDexCard));
    if (!m_image.isNull()) {
        // Fitted inside the image box, centred, its proportions kept, and never drawn larger than the image's
        // own pixels: a small emoji stays sharp on a large card.
        const QRect area = imageBox();
        // In an area of 108 by 90, a 200 by 100 image is bounded to 108 by 90 and fitted to 108 by
        // 54, then starts 18 pixels down; a 40 by 40 image keeps its size.
        const QSize fitted = m_image.size().scaled(area.size().boundedTo(m_image.size()), Qt::KeepAspectRatio);
        const QRect target(area.x() + (area.width() - fitted.width()) / 2,
                           area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawPixmap(target, m_image);
    }
    painter.setPen(QPen(m_border, 1));
    painter.drawPath(shape);
}

#include "moc_echo_emoji_power_card.cpp"
