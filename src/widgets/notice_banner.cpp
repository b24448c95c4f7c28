/*
 * Shows the controller's current notice as a card near the host's top edge and takes it away when
 * there is none. Three siblings in the host work together: the banner paints and lets the mouse
 * through, m_cardArea lies over the card to stop clicks, and m_buttons carries the controls on
 * top. The controller's change signal runs refresh(), which fills in the texts and starts the
 * animations; placeIn() keeps the three aligned, also on each slide step. The buttons only call
 * the controller and hide nothing themselves.
 */
#include "widgets/notice_banner.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVariantAnimation>

#include "app/app_notice_controller.h"
#include "widgets/accessible_roles.h"
#include "widgets/app_theme.h"
#include "widgets/wrap_anywhere_label.h"

namespace {

constexpr int kRadius = AppRadii::kCorner12;
constexpr int kCloseSide = 32;
constexpr int kShadowBlur = 16;
constexpr int kShadowOffsetY = 4;
// Room around the card for its shadow.
constexpr int kShadowMargin = kShadowBlur;

QIcon crossIcon() {
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.54), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
    painter.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
    return QIcon(pixmap);
}

}  // namespace

// m_cardArea and m_buttons are children of parent, not of the banner, so the host owns them and
// each has to be shown, hidden, raised and moved along with the banner. Members are built in the
// order they are declared, so m_card and m_buttons have to be declared before the members that
// take them as parent.
NoticeBanner::NoticeBanner(AppNoticeController& controller, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_card(new QWidget(this)),
      m_message(new WrapAnywhereLabel(m_card)),
      m_buttonRoom(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed)),
      m_cardArea(new QWidget(parent)),
      m_buttons(new QWidget(parent)),
      m_action(new QPushButton(m_buttons)),
      m_close(new QToolButton(m_buttons)),
      m_opacity(new QGraphicsOpacityEffect(this)),
      m_buttonsOpacity(new QGraphicsOpacityEffect(m_buttons)),
      m_slide(new QVariantAnimation(this)),
      m_fade(new QVariantAnimation(this)) {
    setAccessibleRole(*this, QAccessible::AlertMessage);
    setObjectName("noticeBanner");
    // This covers child widgets too, which is why the buttons cannot live inside the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_card->setObjectName("noticeCard");
    m_buttons->setObjectName("noticeButtons");
    m_cardArea->setObjectName("noticeCardArea");
    // A press on the card ends here instead of passing on to the host.
    m_cardArea->setAttribute(Qt::WA_NoMousePropagation);
    m_card->setAttribute(Qt::WA_TranslucentBackground);

    m_message->setObjectName("noticeMessage");
    m_message->setTextFormat(Qt::PlainText);
    m_message->setStyleSheet(QString("color: %1; %2 background: transparent;")
                                 .arg(AppColors::css(QColor::fromRgb(AppColors::kWhite)), AppFonts::kDemiBold13.css()));

    m_action->setObjectName("noticeAction");
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setStyleSheet(
        QString("QPushButton { color: %1; %2 padding: 4px 10px; border: none;"
                " border-radius: %3px; background: transparent; }"
                "QPushButton:hover { background: %4; }"
                "QPushButton:pressed { background: %5; }")
            .arg(AppColors::css(QColor::fromRgba(AppColors::kNoticeAction)), AppFonts::kNoticeAction.css())
            .arg(AppRadii::kCorner8)
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kNoticeAction, 0.12)),
                 AppColors::css(AppColors::withAlpha(AppColors::kNoticeAction, 0.24))));
    connect(m_action, &QPushButton::clicked, this, [this] { m_controller.runAction(); });

    m_close->setObjectName("noticeClose");
    m_close->setIcon(crossIcon());
    m_close->setIconSize(QSize(18, 18));
    m_close->setMinimumSize(kCloseSide, kCloseSide);
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(tr("Close"));
    m_close->setStyleSheet(QString("QToolButton { border: none; border-radius: %1px; background: transparent; }"
                                   "QToolButton:hover { background: %2; }")
                               .arg(kCloseSide / 2)
                               .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.094))));
    connect(m_close, &QToolButton::clicked, this, [this] { m_controller.dismiss(); });

    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(14, 10, 8, 10);
    row->setSpacing(4);
    row->addWidget(m_message, 1);
    // Stands in for the buttons, so the message wraps short of them.
    row->addItem(m_buttonRoom);
    auto* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(4);
    buttonRow->addWidget(m_action, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_close, 0, Qt::AlignVCenter);

    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_buttonsOpacity->setOpacity(1.0);
    // An opacity effect reaches only its own widget and that widget's children, so the buttons
    // need a second one, kept at the same value.
    m_buttons->setGraphicsEffect(m_buttonsOpacity);

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_slideProgress = v.toDouble();
        // Each step lays everything out again for the last host size, so the buttons move with the
        // card.
        placeIn(m_hostSize);
    });
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity->setOpacity(v.toDouble());
        m_buttonsOpacity->setOpacity(v.toDouble());
    });

    connect(&m_controller, &AppNoticeController::changed, this, [this] { refresh(); });
    hide();
    m_cardArea->hide();
    m_buttons->hide();
}

// The order matters: the card area has to lie above the banner, and the buttons above the card
// area, or it would take their clicks.
void NoticeBanner::raiseInHost() {
    raise();
    m_cardArea->raise();
    m_buttons->raise();
}

void NoticeBanner::refresh() {
    const std::optional<AppNotice>& notice = m_controller.current();
    if (!notice) {
        // The card vanishes at once; there is nothing left to slide out.
        m_slide->stop();
        // Both animations may stop half way; the next notice resets slide and opacity before it is
        // shown.
        m_fade->stop();
        hide();
        m_cardArea->hide();
        m_buttons->hide();
        return;
    }
    m_message->setText(notice->text);
    m_action->setText(notice->actionLabel);
    // Done before the size hint is read, since a hidden button takes no room in it.
    m_action->setVisible(notice->hasAction());
    // A box layout puts no spacing beside a spacer: the room holds it.
    const QSize buttons = m_buttons->layout()->sizeHint();
    const int spacing = m_card->layout()->spacing();
    // With buttons 80 px wide and a spacing of 4 the room is 84; placeIn() cuts the 4 off again.
    m_buttonRoom->changeSize(spacing + buttons.width(), buttons.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The layout does not see a spacer's new size until it is invalidated.
    m_card->layout()->invalidate();
    m_error = notice->error;
    // A notice that replaces a shown one changes in place, without sliding in again.
    if (!isVisible()) {
        m_slideProgress = 0.0;
        // Zero before show(), so the card does not flash up at full opacity.
        m_opacity->setOpacity(0.0);
        m_buttonsOpacity->setOpacity(0.0);
        show();
        m_cardArea->show();
        m_buttons->show();
        raiseInHost();
        m_slide->start();
        m_fade->start();
    }
    placeIn(m_hostSize);
    update();
    // A screen reader reads the notice as it comes.
    setAccessibleName(notice->text);
    announceAlert(*this);
}

void NoticeBanner::placeIn(const QSize& hostSize) {
    m_hostSize = hostSize;
    const int available = std::max(0, hostSize.width() - 2 * kSideMargin);
    const int cardWidth = std::min(available, kMaxCardWidth);
    const int cardHeight = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(cardWidth)
                                                                 : m_card->sizeHint().height();
    const int x = (hostSize.width() - cardWidth) / 2 - kShadowMargin;
    // Slides from 0.35 of its own height above its resting place.
    const int rest = kTopOffset - kShadowMargin;
    // For a 60 px card the offset is 21 at progress 0, 10 at 0.5 (10.5 cut to a whole pixel) and 0
    // at 1.
    const int y = rest - static_cast<int>((1.0 - m_slideProgress) * 0.35 * cardHeight);
    setGeometry(x, y, cardWidth + 2 * kShadowMargin, cardHeight + 2 * kShadowMargin + kShadowOffsetY);
    m_card->setGeometry(kShadowMargin, kShadowMargin, cardWidth, cardHeight);
    // The buttons where the card's row keeps their room.
    m_card->layout()->setGeometry(m_card->rect());
    const QRect room = m_buttonRoom->geometry().adjusted(m_card->layout()->spacing(), 0, 0, 0);
    // All three share one parent, so adding the banner's position turns its own coordinates into
    // the host's.
    m_cardArea->setGeometry(QRect(pos() + m_card->pos(), m_card->size()));
    m_buttons->setGeometry(QRect(pos() + m_card->pos() + room.topLeft(), room.size()));
}

// Gives the place the card slides to, not where it is now: the top is kTopOffset however far the
// slide has come. Empty while the banner is hidden.
QRect NoticeBanner::restingCardRect() const {
    if (!isVisible()) {
        return {};
    }
    return {QPoint(pos().x() + m_card->x(), kTopOffset), m_card->size()};
}

QRect NoticeBanner::cardRect() const {
    return m_card->geometry();
}

void NoticeBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // A soft shadow: rings of falling alpha around the card, moved down by the offset.
    const QColor shadow = QColor::fromRgba(AppColors::kNoticeShadow);
    painter.setPen(Qt::NoPen);
    // Drawn from wide to narrow, so the rings add up towards the card. At i = 16 the ring is 8 px
    // wider on each side with t = 0, hence clear; at i = 2 it is 1 px wider with t = 0.875, and
    // the shadow's alpha is scaled by 0.875 * 0.875 * 0.18, about 0.14.
    for (int i = kShadowBlur; i > 0; i -= 2) {
        QColor ring = shadow;
        const double t = 1.0 - static_cast<double>(i) / kShadowBlur;
        ring.setAlphaF(shadow.alphaF() * t * t * 0.18);
        painter.setBrush(ring);
        const double grow = i / 2.0;
        painter.drawRoundedRect(card.translated(0, kShadowOffsetY).adjusted(-grow, -grow, grow, grow), kRadius + grow,
                                kRadius + grow);
    }

    painter.setBrush(QColor::fromRgba(m_error ? AppColors::kNoticeErrorCard : AppColors::kNoticeCard));
    painter.setPen(QPen(QColor::fromRgba(m_error ? AppColors::kNoticeErrorBorder : AppColors::kFaintBorder), 1.0));
    painter.drawRoundedRect(card, kRadius, kRadius);
}

#include "moc_notice_banner.cpp"
