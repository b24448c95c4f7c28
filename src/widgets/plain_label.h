#pragma once

#include <QColor>
#include <QString>

#include "base/app_text_style.h"

class QLabel;
class QWidget;

// A label that shows its text as plain text (never markup), wrapped, in the style's font and the ink, on whatever
// lies under it.
QLabel* plainLabel(const QString& text, const AppTextStyle& style, const QColor& ink, QWidget* parent = nullptr);
