#pragma once

#include <algorithm>

#include <QApplication>
#include <QPainter>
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

// A stand-in for the rendered world behind the chrome in pictures: a dark sky with one planet.
class WorldSkyBackdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x10, 0x18, 0x30));
        sky.setColorAt(1, QColor(0x02, 0x03, 0x08));
        painter.fillRect(rect(), sky);
        const double radius = std::min(width(), height()) * 0.32;
        const QPointF centre(width() * 0.5, height() * 0.5);
        QRadialGradient planet(centre, radius);
        planet.setColorAt(0, QColor(0x4a, 0x9f, 0x82));
        planet.setColorAt(1, QColor(0x12, 0x32, 0x38));
        painter.setBrush(planet);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, radius, radius);
    }
};
