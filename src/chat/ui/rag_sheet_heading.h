#pragma once

#include <QString>

class QVBoxLayout;

// The top of a retrieval sheet: its title and the line below it, as plain text.
void addRagSheetHeading(QVBoxLayout& column, const QString& title, const QString& subtitle);
