#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The frame of a bottom sheet: rounded top corners, an optional drag handle, and the content below it. Dragging
// the sheet down by more than a third of its height (or flinging it) closes its route.
class BottomSheetFrame : public QWidget {
    Q_OBJECT

public:
    BottomSheetFrame(QWidget* content, QColor background, int topCornerRadius, bool showDragHandle, bool dismissible,
                     QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int handleHeight() const;

    QWidget* m_content;
    QColor m_background;
    int m_radius;
    bool m_showHandle;
    bool m_dismissible;
    bool m_dragging = false;
    int m_pressGlobalY = 0;
    int m_restY = 0;
    quint64 m_lastMoveMs = 0;  // event timestamp
    double m_velocity = 0;     // pixels per ms, positive downwards
    int m_lastY = 0;
};
