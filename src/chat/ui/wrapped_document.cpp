/*
 * Prepares a QTextDocument for display text and draws it straight onto a widget, so a widget can
 * show wrapped text without a text edit. setUp comes first; the caller sets the text width before
 * paint.
 */
#include "chat/ui/wrapped_document.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

namespace wrapped_document {

void setUp(QTextDocument& document, const QFont& font, Qt::Alignment alignment) {
    // Without this, repeated insertions would pile up undo history.
    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(alignment);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
}

void paint(QWidget& widget, const QTextDocument& document, const QColor& ink, const QRect& exposed) {
    QPainter painter(&widget);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = widget.palette();
    // Text without a foreground of its own is drawn in the palette's text colour; fragments that
    // set one keep it.
    context.palette.setColor(QPalette::Text, ink);
    // The context's clip lets the layout skip blocks outside the area, and the painter's clip
    // trims the rest.
    context.clip = exposed;
    painter.setClipRect(exposed);
    document.documentLayout()->draw(&painter, context);
}

}  // namespace wrapped_document
