#pragma once

#include <Qt>

class QColor;
class QFont;
class QRect;
class QTextDocument;
class QWidget;

// The document a chat bubble paints its text from: plain text wrapped at word boundaries, no margin, no undo.
namespace wrapped_document {

void setUp(QTextDocument& document, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft);
// Paints the document's part in `exposed` onto the widget, its text in `ink`.
void paint(QWidget& widget, const QTextDocument& document, const QColor& ink, const QRect& exposed);

}  // namespace wrapped_document
