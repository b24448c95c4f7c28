/*
 * Lays out a slot as a tappable card whose height follows its width. The constructor decides once
 * whether the slot is filled, and that flag picks portrait or plus, the caption's opacity and the
 * border. The contents sit in a child body that resizeEvent stretches over the card, while
 * paintEvent draws the background beneath. The body and its children let mouse events through, so
 * presses land on the button itself.
 */
#include "echo/ui/echo_slot_pick_card.h"

#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "echo/echo_party_rules.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/shared_look.h"

namespace {

constexpr double kPickCardAspect = 0.82;  // width to height
constexpr int kPickCardPortrait = 42;
constexpr int kPickCardPlus = 28;
constexpr int kPickCardWidth = 72;

QLabel* pickCardLabel(const QString& text, const char* name, double opacity, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)) + ";");
    return label;
}

}  // namespace

EchoSlotPickCard::EchoSlotPickCard(int position, const EchoLoadoutSlot& slot, QWidget* parent)
    : QAbstractButton(parent), m_position(position), m_filled(echoSlotPickCardFilled(slot)) {
    setObjectName("slotPickCard");
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts consult heightForWidth() when the size policy carries this flag, so it goes with the
    // hasHeightForWidth() override.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // The body holds the layout: a layout of the card's own would take over its height for width.
    m_body = new QWidget(this);
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(4);
    // Positions count from 0 and the shown number from 1, so position 0 reads "1".
    QLabel* number = pickCardLabel(QString::number(position + 1), "pickCardNumber", 0.6, m_body);
    number->setFont(AppFonts::kDemiBold11.applyTo(number->font()));
    column->addWidget(number);
    if (m_filled) {
        // The trait is dereferenced unchecked, so m_filled must be true just for slots that have
        // one.
        auto* portrait = new EchoPortrait(*slot.trait, kPickCardPortrait, false, false, m_body);
        portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(portrait, 1, Qt::AlignCenter);
    } else {
        auto* plus = new QLabel(m_body);
        plus->setObjectName("pickCardPlus");
        plus->setAttribute(Qt::WA_TransparentForMouseEvents);
        plus->setAlignment(Qt::AlignCenter);
        // Rendering at the device pixel ratio keeps the plus sharp on high-density screens.
        plus->setPixmap(glyphIcon(echo_icons::plus(), QColor::fromRgb(AppColors::kEchoCyan))
                            .pixmap(QSize(kPickCardPlus, kPickCardPlus), devicePixelRatioF()));
        column->addWidget(plus, 1, Qt::AlignCenter);
    }
    QLabel* caption = pickCardLabel(QString::fromStdString(echoSlotPickCardLabel(slot)), "pickCardLabel",
                                    m_filled ? 0.85 : 0.7, m_body);
    caption->setFont(AppFonts::kDemiBold12.applyTo(caption->font()));
    column->addWidget(caption);
}

int EchoSlotPickCard::heightForWidth(int width) const {
    // Dividing by the width-to-height ratio gives the height: the default width of 72 gives 87.8,
    // rounded to 88.
    return static_cast<int>(std::lround(width / kPickCardAspect));
}

QSize EchoSlotPickCard::sizeHint() const {
    return {kPickCardWidth, heightForWidth(kPickCardWidth)};
}

QSize EchoSlotPickCard::minimumSizeHint() const {
    // The body's layout says how much room the contents need. The height is the larger of that
    // need and the height the aspect asks for: a content width of 60 asks for 73, so contents 80
    // high would win and give 80.
    const QSize content = m_body->minimumSizeHint();
    return {content.width(), std::max(content.height(), heightForWidth(content.width()))};
}

void EchoSlotPickCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // No layout manages the body, so it has to be fitted by hand on each resize.
    m_body->setGeometry(rect());
}

void EchoSlotPickCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border =
        m_filled ? AppColors::withAlpha(AppColors::kWhite, 0.12) : AppColors::withAlpha(AppColors::kEchoCyan, 0.6);
    painter.setPen(QPen(border, 1));
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, isDown() ? 0.1 : 0.04));
    // The half-pixel inset centres the 1px border on whole pixels and keeps it inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_echo_slot_pick_card.cpp"
