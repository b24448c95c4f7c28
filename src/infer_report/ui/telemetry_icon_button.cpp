/*
 * Creates a push button whose icon colour is picked from the current theme when it is made, and
 * tags it with its role as a dynamic property.
 */
#include "infer_report/ui/telemetry_icon_button.h"

#include <cstring>

#include <QPushButton>

#include "widgets/app_theme.h"
#include "widgets/glyph_icon.h"

QPushButton* telemetryIconButton(const QPainterPath& glyph, const QString& text, const char* role, QWidget* parent) {
    const AppColorScheme& scheme = AppTheme::scheme();
    // Roles other than these two get the primary colour.
    const QColor ink = std::strcmp(role, "filled") == 0  ? scheme.onPrimary
                       : std::strcmp(role, "tonal") == 0 ? scheme.onSecondaryContainer
                                                         : scheme.primary;
    auto* button = new QPushButton(glyphIcon(glyph, ink), text, parent);
    button->setProperty("buttonRole", role);
    return button;
}
