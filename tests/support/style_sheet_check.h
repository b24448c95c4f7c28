#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

// The functions a style sheet calls that Qt's style sheets do not know, such as a C++ helper's name left in the
// text: Qt parses the sheet but reads such a value as no colour at all.
inline QStringList unknownStyleSheetFunctions(const QString& sheet) {
    static const QStringList known = {
        "rgb", "rgba",   "hsv", "hsva", "hsl", "hsla", "qlineargradient", "qradialgradient", "qconicalgradient",
        "url", "palette"};
    static const QRegularExpression call(QStringLiteral(R"(([A-Za-z_][A-Za-z0-9_-]*)\s*\()"));
    QStringList unknown;
    for (const QRegularExpressionMatch& match : call.globalMatch(sheet)) {
        if (!known.contains(match.captured(1).toLower())) {
            unknown << match.captured(1);
        }
    }
    return unknown;
}

// "<class> <object name>: <function>" for every widget of the tree, the root too, whose style sheet calls one.
inline QStringList widgetsWithUnknownStyleSheetFunctions(const QWidget& root) {
    QList<const QWidget*> widgets = {&root};
    for (const QWidget* child : root.findChildren<QWidget*>()) {
        widgets << child;
    }
    QStringList found;
    for (const QWidget* widget : widgets) {
        for (const QString& function : unknownStyleSheetFunctions(widget->styleSheet())) {
            found << QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName() + ": " +
                         function;
        }
    }
    return found;
}
