#pragma once

#include <QColor>
#include <QString>

#include "base/app_text_style.h"
#include "models/model_pipeline_rules.h"

class QLabel;
class QPushButton;
struct AppTextStyle;

// The pieces of look the model pipeline sheet's widgets share.
namespace pipeline_look {

QColor toneColor(model_pipeline::Tone tone);
// A plain-text label in the style and colour, transparent, wrapping when asked.
QLabel* label(const QString& text, const AppTextStyle& style, const QColor& color, bool wrap = false);
// Sets the label's colour (and style) again.
void recolor(QLabel* label, const AppTextStyle& style, const QColor& color);
// A step's action button, red for a deletion.
QPushButton* stepButton(const QString& text, bool destructive = false);

}  // namespace pipeline_look
