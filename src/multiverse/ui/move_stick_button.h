#pragma once

#include <functional>

#include <QPainterPath>
#include "widgets/tap_control.h"

// One of the move stick's square up and down buttons. It works on raw presses so that holding it holds its key:
// a press calls onDown, the release calls onUp; Space, Enter or Return hold it while held. Drawn held while pressed()
// is set.
class MoveStickButton : public TapControl {
    Q_OBJECT

public:
    MoveStickButton(QPainterPath icon, std::function<void()> onDown, std::function<void()> onUp,
                    QWidget* parent = nullptr);

    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);
    // Down and up at once.
    void press() override;

protected:
    void pressKey(bool down) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPainterPath m_icon;
    std::function<void()> m_onDown;
    std::function<void()> m_onUp;
    bool m_pressed = false;
};
