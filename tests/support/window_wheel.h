#pragma once

#include <cstdlib>

#include <QCoreApplication>
#include <QPoint>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// A wheel turned at a point of the window (window coordinates) by a number of notches (positive away from the
// user, up), delivered as the platform delivers a mouse wheel: one event of 120 a notch, each spontaneous and sent
// to the window, which hands it to the widget under the point; Qt passes it on to the parents of a widget that
// ignores it until one takes it. A wheel sent as a plain event stops at the first widget, whether it scrolled
// anything or not; and one event of many notches scrolls a scroll bar by one page at most.
inline void wheelAt(QWidget* window, QPoint at, int notches) {
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent wheel(at, window->mapToGlobal(at), {}, {0, notches > 0 ? 120 : -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QCoreApplication::instance()->notify(window->windowHandle(), &wheel);
    }
}

// The same over the widget's centre.
inline void wheelOver(QWidget* widget, int notches) {
    wheelAt(widget->window(), widget->mapTo(widget->window(), widget->rect().center()), notches);
}
