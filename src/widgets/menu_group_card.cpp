/*
 * Builds the card once in its constructor and paints only the frame itself; the labels, the bar
 * and the rows are child widgets drawn over it. The column has no side margins, so the rows reach
 * both edges, while the header brings its own 14 px.
 */
#include "widgets/menu_group_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/app_theme.h"

namespace {

// The accent bar beside the card's title.
class MenuCardBar final : public QWidget {
public:
    // The fixed size fits the corner radius of 2: at 4 px wide, both ends come out as half
    // circles.
    explicit MenuCardBar(QColor accent) : m_accent(accent) { setFixedSize(4, 28); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor m_accent;
};

}  // namespace

MenuGroupCard::MenuGroupCard(const QString& title, const QString& subtitle, QColor accent,
                             const std::vector<QWidget*>& children, QWidget* parent)
    : QWidget(parent), m_accent(accent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 6);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 0, 14, 0);
    header->setSpacing(10);
    header->addWidget(new MenuCardBar(accent));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName("cardTitle");
    // Plain text, so a title holding something like tags is shown as written.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(AppFonts::kBold15.applyTo(titleLabel->font()));
    titleLabel->setStyleSheet("color: " + AppColors::css(QColor::fromRgb(AppColors::kWhite)) + ";");
    auto* subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setObjectName("cardSubtitle");
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setFont(AppFonts::kRegular12.applyTo(subtitleLabel->font()));
    subtitleLabel->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)) + ";");
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // The stretch gives the texts the width left beside the bar.
    header->addLayout(texts, 1);
    column->addLayout(header);

    for (QWidget* child : children) {
        // Adding a row to the layout makes the card its parent, so the card deletes it.
        column->addWidget(child);
    }
}

void MenuGroupCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::withAlpha(m_accent.rgb(), 0.18), 1));
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, 0.03));
    // A 1 px pen straddles its path, so the half-pixel inset puts the border on whole pixels: in a
    // 300 px card the path runs from 0.5 to 299.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner16, AppRadii::kCorner16);
}

#include "moc_menu_group_card.cpp"
