#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QRgb>
#include <QSize>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "engine/kessal_frame.h"
#include "engine/ui/engine_pointer_input.h"
#include "engine/ui/frame_ticker.h"

class EngineFrameView;
class KessalEngine;
class QLabel;

// The shared base of the pages that show an engine's frames besides the world (the power lab, the feed view, the
// scene runner, the creator view). The page boots its engine (off the UI thread, through the binding's boot
// workers) and says when the engine is ready; the viewport does the rest:
// - its ticker runs from construction; while ready, every frame ticks the engine (1/60 s on the first ready frame,
//   then the time since the previous one), reads the frame back and shows it;
// - after every layout while ready, the render size (size × device pixel ratio, each side 64..2048) is sent with
//   resize when it differs from the one last sent;
// - the first pointer down drags (pointer down, move and up in logical pixels) and a pinch at scale s sends
//   scroll((s − 1) × 30); nothing reaches the engine until it is ready; the options below change these defaults;
// - each frame is scaled to cover the viewport, its aspect ratio kept and the overflow cut off evenly; while there
//   is no frame, the status text is shown centred on the backdrop colour (black unless the page sets its own).
// The page stays responsible for the engine's boot, release and destruction.
class EngineViewport : public QWidget, private EnginePointerInput {
    Q_OBJECT

public:
    explicit EngineViewport(QWidget* parent = nullptr);
    ~EngineViewport() override;

    // The page's per-frame ticker; its after-frame work is the place for a boot scheduled after the current frame.
    FrameTicker& ticker() { return m_ticker; }

    // The engine the frames, resizes and input go to; null for none.
    void setEngine(std::shared_ptr<KessalEngine> engine);
    // Ready: ticks, resizes and input reach the engine. Becoming ready sends the layout's size at once when it
    // differs from the boot's; leaving ready drops the frame on screen and the previous tick.
    void setReady(bool ready);
    bool isReady() const { return m_ready; }

    // The colour shown while there is no frame.
    void setBackdrop(QRgb colour);

    void setStatus(const QString& text);
    QString status() const;

    // The render size last sent to the engine, or booted with (setRenderSize).
    QSize renderSize() const { return m_renderSize; }
    void setRenderSize(QSize size) { m_renderSize = size; }

    bool hasFrame() const;

    // Input options; the defaults are those above.
    // A pinch at scale s sends scroll((s − 1) × factor).
    void setPinchScrollFactor(double factor) { m_pinchScrollFactor = factor; }
    // Pointer down and move send device pixels (the position times the device pixel ratio).
    void setPointerInDevicePixels(bool on) { m_pointerInDevicePixels = on; }
    // A mouse-wheel step sends scroll(dy), dy in logical pixels, positive toward the user.
    void setWheelScrolls(bool on) { m_wheelScrolls = on; }
    // The mouse presses, drags and releases over a child drawn above the frames (a button pad) reach the engine as
    // well, as if they fell on the frames; the child still gets them. Covers the child's widgets at the time of the
    // call.
    void addInputOverlay(QWidget* overlay);

signals:
    // After a frame read back from the engine was put on screen.
    void frameShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTick(std::chrono::microseconds elapsed);
    void syncRenderSize();
    void placeStatus();
    bool takesInput() const;

    void down(int pointerId, QPointF local) override;
    void move(int pointerId, QPointF local) override;
    void up(int pointerId) override;
    void pinchStart() override {}
    void wheel(double dy) override;
    void pinchUpdate(double scale) override;
    void pinchEnd() override {}
    void reset() override;

    FrameTicker m_ticker;
    EngineFrameView* m_view;
    QLabel* m_status;
    std::shared_ptr<KessalEngine> m_engine;
    bool m_ready = false;
    std::optional<std::chrono::microseconds> m_previousTick;
    QSize m_renderSize;
    // The pointer that drags, from its down to its up.
    std::optional<int> m_dragPointer;
    double m_pinchScrollFactor;
    bool m_pointerInDevicePixels = false;
    bool m_wheelScrolls = false;
    EdgeFailureLog m_edgeFailures;
    KessalFrameBytes m_frameBytes;
};
