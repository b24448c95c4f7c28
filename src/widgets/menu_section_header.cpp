/*
 * Stacks two labels, set up once from the given texts, and leaves the painting to them.
 */
#include "widgets/menu_section_header.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widgets/app_theme.h"

MenuSectionHeader::MenuSectionHeader(const QString& title, const QString& subtitle, QColor accent, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 18, 4, 6);
    column->setSpacing(2);
    // The capitals are in the label's text itself, so reading it back does not give the title as
    // passed.
    auto* titleLabel = new QLabel(title.toUpper());
    titleLabel->setObjectName("sectionTitle");
    // Markup in a title is shown as written, not interpreted.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(AppFonts::kMenuSectionTitle.applyTo(titleLabel->font()));
    titleLabel->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(accent.rgb(), 0.88)) + ";");
    auto* subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setObjectName("sectionSubtitle");
    subtitleLabel->setTextFormat(Qt::PlainText);
    // Lets a long subtitle grow downwards instead of asking for more width.
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setFont(AppFonts::kRegular12.applyTo(subtitleLabel->font()));
    subtitleLabel->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)) + ";");
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
}

#include "moc_menu_section_header.cpp"
