/*
 * Paints a QLabel's text through the widget's style, shortening a copy at each paint to the width
 * available then, so a resize needs no further work.
 */
#include "echo/ui/echo_elided_label.h"

#include <QPainter>
#include <QStyle>

EchoElidedLabel::EchoElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize EchoElidedLabel::minimumSizeHint() const {
    // A minimum width of zero lets a layout squeeze the label below its text's width.
    return {0, QLabel::minimumSizeHint().height()};
}

void EchoElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    style()->drawItemText(&painter, box, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

#include "moc_echo_elided_label.cpp"
