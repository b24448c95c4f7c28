#pragma once

class QStackedWidget;
class QString;
class QVBoxLayout;
class QWidget;

// The frame of a page over a controller that boots, filling `page`: face 0 of `faces` centres `busy` while the
// controller boots, face 1 is the live page, a column without margins or spacing headed by the page's app bar.
struct BootingPageFrame {
    QStackedWidget* faces;
    QWidget* live;
    QVBoxLayout* column;
};

BootingPageFrame bootingPageFrame(QWidget* page, QWidget* busy, const QString& title);
