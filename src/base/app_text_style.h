#pragma once

#include <QFont>
#include <QString>

// A font of the theme: pixel size (0 keeps the base font's size), weight and absolute letter spacing.
struct AppTextStyle {
    int pixelSize = 0;
    QFont::Weight weight = QFont::Normal;
    double letterSpacing = 0.0;

    // The base font (its family) in this style.
    QFont applyTo(QFont base) const;
    // Style-sheet declarations, such as "font-size: 20px; font-weight: 700;".
    QString css() const;
};
