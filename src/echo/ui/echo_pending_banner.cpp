/*
 * Shows a strip offering to assign a waiting echo and emits assignRequested when the user accepts.
 * The constructor builds the fixed parts once and leaves the strip hidden; setTrait then adds or
 * replaces the portrait, fills the label and decides visibility. Clicks on the button and releases
 * on the strip both end in the same signal, so a listener needs only one connection.
 */
#include "echo/ui/echo_pending_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "widgets/shared_look.h"

EchoPendingBanner::EchoPendingBanner(QWidget* parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_label(new QLabel) {
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(12);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(tr("Echo ready to assign"));
    title->setFont(AppFonts::kBold13.applyTo(title->font()));
    title->setStyleSheet("color: " + AppColors::css(QColor::fromRgb(AppColors::kWhite)));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(AppFonts::kRegular11.applyTo(m_label->font()));
    m_label->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.55)));
    texts->addWidget(title);
    texts->addWidget(m_label);
    m_row->addLayout(texts, 1);

    auto* assign = new QPushButton(tr("Assign"));
    assign->setProperty("buttonRole", "filled");
    connect(assign, &QPushButton::clicked, this, &EchoPendingBanner::assignRequested);
    m_row->addWidget(assign);

    setCursor(Qt::PointingHandCursor);
    hide();
}

void EchoPendingBanner::setTrait(const std::optional<EchoTrait>& trait) {
    // Setting the same echo again keeps the existing portrait and only reapplies visibility. The
    // pointer test also requires that a portrait exists exactly when there is a trait.
    if (trait == m_trait && (m_portrait != nullptr) == trait.has_value()) {
        setVisible(trait.has_value());
        return;
    }
    m_trait = trait;
    // Deleting the old portrait also takes it out of the row, so the new one can go in at index 0,
    // before the texts.
    delete m_portrait;
    m_portrait = nullptr;
    if (trait) {
        m_portrait = new EchoPortrait(*trait, 40, false, true);
        m_row->insertWidget(0, m_portrait);
        m_label->setText(QString::fromStdString(trait->displayLabel()));
    }
    setVisible(trait.has_value());
}

void EchoPendingBanner::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the strip, after dragging away, does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit assignRequested();
    }
}

void EchoPendingBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kEchoCyan, 0.35), 1));
    painter.setBrush(AppColors::withAlpha(AppColors::kEchoCyan, 0.08));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_echo_pending_banner.cpp"
