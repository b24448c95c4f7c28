#pragma once

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include "widgets/app_theme.h"

// Every visible widget of the window that reaches past its right edge, by class name. Scrolled content may be
// wider than its viewport: the viewport scrolls it.
inline QStringList widgetsPastRightEdge(QWidget& window) {
    QStringList found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        const QRect box(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (box.right() > window.width() + 1 && widget->parentWidget() != nullptr &&
            widget->parentWidget()->objectName() != "qt_scrollarea_viewport") {
            found << QString::fromLatin1(widget->metaObject()->className());
        }
    }
    return found;
}

// The application's own look for as long as it lives; the process's look comes back after, so the other tests
// of the process keep theirs.
class AppLookForScreens {
public:
    AppLookForScreens()
        : m_styleSheet(qApp->styleSheet()), m_palette(QApplication::palette()), m_style(QApplication::style()->name()) {
        AppTheme::apply(*qApp);
    }
    ~AppLookForScreens() {
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setPalette(m_palette);
        QApplication::setStyle(m_style);
    }
    AppLookForScreens(const AppLookForScreens&) = delete;
    AppLookForScreens& operator=(const AppLookForScreens&) = delete;

private:
    QString m_styleSheet;
    QPalette m_palette;
    QString m_style;
};
