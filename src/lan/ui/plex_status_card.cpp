/*
 * Lays out a mark beside a title and a text label, and paints a rounded tint behind them. One
 * colour, given at construction, drives the mark, the title, the fill and the edge; the setters
 * change only the texts. The labels themselves hold the texts, so the getters read them back from
 * there.
 */
#include "lan/ui/plex_status_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "lan/ui/lan_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kMarkSize = 22;
constexpr double kTintOpacity = 0.12;
constexpr double kEdgeOpacity = 0.45;

}  // namespace

PlexStatusCard::PlexStatusCard(const QColor& color, const QPainterPath& mark, QWidget* parent)
    : QWidget(parent), m_color(color) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(glyphIcon(mark, color).pixmap(kMarkSize, kMarkSize));
    icon->setFixedSize(kMarkSize, kMarkSize);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(this);
    // Plain text keeps QLabel from detecting markup, so tags in a text appear as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: %1; %2").arg(AppColors::css(color), AppFonts::kBold14.css()));
    texts->addWidget(m_title);
    m_lines = new QLabel(this);
    m_lines->setTextFormat(Qt::PlainText);
    m_lines->setWordWrap(true);
    m_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lines->setStyleSheet(
        QStringLiteral("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.8)), AppFonts::kRegular12.css()));
    texts->addWidget(m_lines);
    row->addLayout(texts, 1);
}

void PlexStatusCard::setTitle(const QString& title) {
    m_title->setText(title);
}

void PlexStatusCard::setLines(const QString& lines) {
    m_lines->setText(lines);
    // Hiding the empty label removes it and its spacing from the column, leaving just the title.
    m_lines->setVisible(!lines.isEmpty());
}

QString PlexStatusCard::title() const {
    return m_title->text();
}

QString PlexStatusCard::lines() const {
    return m_lines->text();
}

// Runs before the child labels paint, so the tint lies under them. The alpha is set on copies,
// which keeps m_color itself unchanged between paints.
void PlexStatusCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = m_color;
    fill.setAlphaF(kTintOpacity);
    QColor edge = m_color;
    edge.setAlphaF(kEdgeOpacity);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // Inset by half the pen's width so the edge is not clipped at the widget's border.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_plex_status_card.cpp"
