/*
 * Adds two word-wrapped labels and a gap to the top of a column the caller owns; both labels go
 * through one helper and differ in font, opacity and object name.
 */
#include "chat/ui/rag_sheet_heading.h"

#include <QLabel>
#include <QVBoxLayout>

#include "chat/ui/chat_theme.h"

namespace {

QLabel* headingText(const QString& text, const AppTextStyle& style, double opacity, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Markup characters in a title or subtitle show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)), style.css()));
    return label;
}

}  // namespace

void addRagSheetHeading(QVBoxLayout& column, const QString& title, const QString& subtitle) {
    column.addWidget(headingText(title, AppFonts::kBold18, 1.0, "ragSheetTitle"));
    column.addWidget(headingText(subtitle, AppFonts::kRegular13, 0.54, "ragSheetSubtitle"));
    column.addSpacing(8);
}
