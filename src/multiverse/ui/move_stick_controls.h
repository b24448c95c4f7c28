#pragma once

#include <array>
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
// With the focus, the arrow keys deflect the knob while held. Lifting the pointer or the key, hiding the controls,
// losing the focus or deleting them releases what they hold.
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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeEngine();
    void layoutButtons();
    void dragTo(QPointF position);
    void endDrag();
    // An arrow key went down or up; false for other keys.
    bool arrowKey(const QKeyEvent& event, bool down);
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
    // The arrow keys held while the stick has the focus: left, right, up, down.
    std::array<bool, 4> m_arrows{};
    MoveStickButton* m_upButton = nullptr;
    MoveStickButton* m_downButton = nullptr;
    EdgeFailureLog m_failures;
};
