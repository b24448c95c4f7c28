#pragma once

#include <vector>

#include <QString>

#include "base/app_text_style.h"

class QPainterPath;
class QToolButton;
class QWidget;
struct AppTextStyle;

// An icon button of a page's top bar: the glyph in white (faded while disabled), the tooltip also its accessible
// name.
QToolButton* pageBarButton(const QPainterPath& glyph, const QString& tooltip, QWidget* parent);

// The top bar of a full page, 56 high: a back button ("Back") that closes the page's route, the title in white in
// its style, then the actions at the right in the given order.
QWidget* pageAppBar(QWidget* page, const QString& title, const AppTextStyle& titleStyle,
                    const std::vector<QWidget*>& actions = {});
