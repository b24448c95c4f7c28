/*
 * Builds a card from nested layouts over a background it paints itself. The constructor sets up
 * everything once; afterwards only the subtitle changes, through setSubtitle(). The labels hold
 * the texts themselves, so the getters read them back and there is no second copy to keep in step.
 */
#include "swarm/ui/swarm_step_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "swarm/ui/swarm_theme.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kPadding = 14;
constexpr int kNumberSide = 22;
constexpr int kContentGap = 12;

}  // namespace

SwarmStepCard::SwarmStepCard(int step, const QString& title, const QString& subtitle, QWidget* content,
                             QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      m_title(plainLabel(title, AppFonts::kBold15, QColor::fromRgba(AppColors::kWhite))),
      m_subtitle(plainLabel(subtitle, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55))),
      m_content(content) {
    setObjectName("swarmStepCard");
    m_title->setObjectName("stepTitle");
    m_subtitle->setObjectName("stepSubtitle");

    auto* number = new QLabel(QString::number(step));
    number->setObjectName("stepNumber");
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(kNumberSide, kNumberSide);
    // The radius is half the side, 22 / 2 = 11, which turns the square label into a circle; a new
    // kNumberSide should stay even for that.
    number->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px; %4")
                              .arg(AppColors::css(AppColors::withAlpha(AppColors::kSwarmViolet, 0.22)),
                                   AppColors::css(QColor::fromRgba(AppColors::kSwarmViolet)),
                                   QString::number(kNumberSide / 2), AppFonts::kBold12.css()));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(10);
    header->addWidget(number, 0, Qt::AlignTop);
    // The stretch of 1 gives the texts all spare width and so pushes the trailing item to the
    // right edge.
    header->addLayout(texts, 1);
    if (trailing != nullptr) {
        header->addWidget(trailing, 0, Qt::AlignVCenter);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kContentGap);
    // The number, the labels and the trailing item have been added to layouts without a widget so
    // far; joining the card's own layout is what makes them its children, and so deleted with it.
    column->addLayout(header);
    column->addWidget(m_content);
}

QString SwarmStepCard::title() const {
    return m_title->text();
}

QString SwarmStepCard::subtitle() const {
    return m_subtitle->text();
}

void SwarmStepCard::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
}

// Runs before the child widgets paint, so the card lies beneath them. The half-pixel inset keeps
// the 1 wide outline sharp and within the widget.
void SwarmStepCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner14, AppRadii::kCorner14);
    painter.fillPath(card, QColor::fromRgba(AppColors::kSwarmCard));
    painter.setPen(QPen(QColor::fromRgba(AppColors::kChatHairline), 1));
    painter.drawPath(card);
}

#include "moc_swarm_step_card.cpp"
