/*
 * Builds a tile from an icon beside a title and optional subtitle, and draws its chosen state.
 * setChosen keeps the flag, the icon and the background in step; the constructor calls it to give
 * the icon its first pixmap. A tap or press() just emits tapped and leaves the chosen state alone,
 * so whoever listens has to call setChosen.
 */
#include "chat/ui/choice_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "lan/ui/lan_theme.h"

namespace {
constexpr int kTileIconSide = 22;
}

ChoiceTile::ChoiceTile(const QString& title, const QString& subtitle, Look look, QWidget* parent)
    : TapControl(QAccessible::RadioButton, parent),
      m_look(std::move(look)),
      m_icon(new QLabel),
      m_title(new QLabel(title)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    // As plain text, a title that contains markup is shown literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(AppFonts::kMedium14.applyTo(m_title->font()));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kWhite))));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        auto* below = new QLabel(subtitle);
        below->setTextFormat(Qt::PlainText);
        below->setWordWrap(true);
        below->setFont(AppFonts::kRegular12.applyTo(below->font()));
        below->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatMuted))));
        text->addWidget(below);
    }
    // Installed on the tile, the layout makes it the parent of the icon and labels, which were
    // created without one.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(14);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    setChosen(false);
}

void ChoiceTile::setChosen(bool chosen) {
    m_chosen = chosen;
    const QIcon& icon = chosen && !m_look.chosenIcon.isNull() ? m_look.chosenIcon : m_look.icon;
    m_icon->setPixmap(icon.pixmap(kTileIconSide, kTileIconSide));
    update();
}

QString ChoiceTile::title() const {
    return m_title->text();
}

void ChoiceTile::paintEvent(QPaintEvent*) {
    // The labels draw themselves on top, so an unchosen tile has nothing to paint here.
    if (!m_chosen) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.chosenBackground);
    painter.drawRoundedRect(rect(), AppRadii::kCorner12, AppRadii::kCorner12);
}

void ChoiceTile::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the tile gives no tap, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}

#include "moc_choice_tile.cpp"
