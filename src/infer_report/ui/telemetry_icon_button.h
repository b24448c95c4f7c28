#pragma once

#include <QPainterPath>
#include <QString>

class QPushButton;
class QWidget;

// A themed push button of the role ("filled", "tonal", "outlined", "text") with the glyph in the role's ink.
QPushButton* telemetryIconButton(const QPainterPath& glyph, const QString& text, const char* role, QWidget* parent);
