#pragma once

#include <memory>
#include <optional>

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "multiverse/move_stick_rules.h"

class KessalEngine;
class KessalEngineScope;
class MoveStickButton;

// The on-screen move stick with its up and down buttons: dragging the knob holds "w", "a", "s" and "d" in the
// engine of the nearest engine scope as the keyboard would, the up button holds "space" and the down button "c".
// Lifting the pointer, hiding the controls or deleting them releases what they hold.
class MoveStickControls : public QWidget {
    Q_OBJECT

public:
    explicit MoveStickControls(QWidget* parent = nullptr);
    ~MoveStickControls() override;

    // The smaller sizes, for screens narrower than kMoveStickCompactBelowWidth.
    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // The knob's deflection, each axis in −1..1, zero at rest.
    QPointF stick() const { return m_stick; }
    bool upHeld() const { return m_up; }
    bool downHeld() const { return m_down; }
    const MoveStickGeometry& geometryRules() const { return m_geometry; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void takeEngine();
    void layoutButtons();
    void dragTo(QPointF position);
    void endDrag();
    void applyStick(QPointF stick);
    void setVertical(std::optional<bool> up, std::optional<bool> down);
    void releaseAll();
    void send(const char* name, bool down);

    bool m_compact = false;
    MoveStickGeometry m_geometry;
    std::shared_ptr<KessalEngine> m_engine;
    QPointer<KessalEngineScope> m_scope;
    QPointF m_stick;
    bool m_up = false;
    bool m_down = false;
    // The last pointer position of a drag of the knob.
    std::optional<QPointF> m_dragAt;
    MoveStickButton* m_upButton = nullptr;
    MoveStickButton* m_downButton = nullptr;
    EdgeFailureLog m_failures;
};
