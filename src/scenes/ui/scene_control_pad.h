#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <QRect>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "scenes/scene_control_pad_keys.h"

// The on-screen pad of the scene runner: the keys W, A, S, D, Q, Sp, E at the left and the actions Drop and Rmv at
// the right, 44 × 44 each, sent to the engine of the nearest KessalEngineScope. It follows the raw pointers, mouse
// and touch, each by itself: a key goes down when a pointer goes down on it and up when that pointer lifts or is
// cancelled, wherever it is by then, so several keys are held at once; an action runs once on its pointer's down.
class SceneControlPad : public QWidget {
    Q_OBJECT

public:
    static constexpr int kButtonSide = 44;
    static constexpr int kGap = 6;

    explicit SceneControlPad(QWidget* parent = nullptr);

    // Where the button (an index into kScenePadButtons) sits in the pad.
    QRect buttonRect(std::size_t button) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::size_t> buttonAt(QPointF position) const;
    void press(int pointerId, QPointF position);
    void release(int pointerId);
    void cancelAll();
    void send(const ScenePadCommand& command);

    ScenePadHolds m_holds;
    EdgeFailureLog m_edgeFailures;
};
