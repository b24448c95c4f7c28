/*
 * Colour and font go into one style sheet on the label, so a caller that sets another sheet
 * replaces both together.
 */
#include "widgets/plain_label.h"

#include <QLabel>

#include "base/app_palette.h"

QLabel* plainLabel(const QString& text, const AppTextStyle& style, const QColor& ink, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; %2").arg(AppColors::css(ink), style.css()));
    return label;
}
