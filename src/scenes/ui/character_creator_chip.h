#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// A chip of the creator (a voice bubble, an eye style): a rounded button, highlighted in cyan on dark teal while
// it is the current choice. With an icon the icon sits above the text.
QToolButton* characterCreatorChip(const QString& text, QWidget* parent, const QIcon& icon = {});
void setCharacterCreatorChipHighlighted(QToolButton* chip, bool highlighted);
