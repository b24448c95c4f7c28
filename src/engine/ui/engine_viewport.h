#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QSize>
#include <QWidget>

#include "engine/edge_failure_log.h"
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
//   scroll((s − 1) × 30); nothing reaches the engine until it is ready;
// - while there is no frame, the status text is shown centred on black.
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

    void setStatus(const QString& text);
    QString status() const;

    // The render size last sent to the engine, or booted with (setRenderSize).
    QSize renderSize() const { return m_renderSize; }
    void setRenderSize(QSize size) { m_renderSize = size; }

    bool hasFrame() const;

signals:
    // After a frame read back from the engine was put on screen.
    void frameShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTick(std::chrono::microseconds elapsed);
    void showFrame();
    void syncRenderSize();
    void placeStatus();
    bool takesInput() const;

    void down(int pointerId, QPointF local) override;
    void move(int pointerId, QPointF local) override;
    void up(int pointerId) override;
    void pinchStart() override {}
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
    EdgeFailureLog m_edgeFailures;
};
