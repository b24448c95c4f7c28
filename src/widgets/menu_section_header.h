#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A section's heading in a menu list: the title in capitals, small, heavy and letter-spaced in the accent, over a
// dim subtitle.
class MenuSectionHeader : public QWidget {
    Q_OBJECT

public:
    MenuSectionHeader(const QString& title, const QString& subtitle, QColor accent, QWidget* parent = nullptr);
};
