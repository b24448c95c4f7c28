#pragma once

#include <QScrollArea>

class QWheelEvent;

// A strip that scrolls sideways only, so that a pointer without a sideways wheel reaches all of it: the vertical
// wheel scrolls it as well, and a drag across it moves it, also one that starts on a button of the strip (that
// button is then not clicked). The buttons of the strip are the children of its widget.
class SidewaysStrip : public QScrollArea {
    Q_OBJECT

public:
    explicit SidewaysStrip(QWidget* parent = nullptr);

    // The strip's content; the strip takes it over. Its size is the content's own (not resized to the strip).
    void setContent(QWidget* content);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    bool m_pressed = false;
    bool m_dragging = false;
    double m_pressX = 0;
    int m_pressValue = 0;
};
