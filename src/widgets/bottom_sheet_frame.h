#pragma once

#include <optional>

#include <QColor>
#include <QWidget>

#include "widgets/bottom_sheet.h"

class QVariantAnimation;

// The frame of a bottom sheet: rounded top corners, an optional drag handle, and the content below it. Dragging
// the sheet down by more than a third of its height (or flinging it) closes its route. With a draggable extent the
// drag resizes the sheet within the extent's range instead, and a release below it (or a fling down) closes it.
class BottomSheetFrame : public QWidget {
    Q_OBJECT

public:
    BottomSheetFrame(QWidget* content, QColor background, int topCornerRadius, bool showDragHandle, bool dismissible,
                     QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Sets the sheet's height to the extent's initial part of the window's height.
    void setDraggableExtent(const BottomSheetExtent& extent);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int handleHeight() const;
    int windowHeight() const;
    // Follows a drag by `dragged` pixels (positive: downwards) from where it started; true when the sheet is
    // dragged below its smallest height.
    bool resizeTo(int dragged);

    QWidget* m_content;
    QColor m_background;
    int m_radius;
    bool m_showHandle;
    bool m_dismissible;
    bool m_dragging = false;
    int m_pressGlobalY = 0;
    int m_restY = 0;
    int m_restHeight = 0;
    std::optional<BottomSheetExtent> m_extent;
    quint64 m_lastMoveMs = 0;  // event timestamp
    double m_velocity = 0;     // pixels per ms, positive downwards
    int m_lastY = 0;
};
