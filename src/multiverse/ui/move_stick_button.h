#pragma once

#include <functional>

#include <QPainterPath>
#include <QWidget>

// One of the move stick's square up and down buttons. It works on raw presses so that holding it holds its key:
// a press calls onDown, the release calls onUp. Drawn held while pressed() is set.
class MoveStickButton : public QWidget {
    Q_OBJECT

public:
    MoveStickButton(QPainterPath icon, std::function<void()> onDown, std::function<void()> onUp,
                    QWidget* parent = nullptr);

    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPainterPath m_icon;
    std::function<void()> m_onDown;
    std::function<void()> m_onUp;
    bool m_pressed = false;
};
