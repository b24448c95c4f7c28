#pragma once

#include <memory>

#include <QMetaObject>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "engine/ui/own_engine.h"
#include "morvi/morvi_view_status.h"

class EngineViewport;
class KessalEngine;
class KessalEngineScope;
class MorviZoomPad;
class QLabel;

// The feed page's 3D half: an engine of its own, booted into the engine's layer-event scene once the view is
// first shown (after its first frame, and after the world gave up the GPU), at the window's pixel size; the
// viewport then resizes it to the view. While ready, every raw line the hub publishes goes to the engine, frames
// are shown with the frame rate and the engine's counts at the top left, and the zoom pad shows at the right edge.
// Pointers reach the engine in device pixels (over the zoom pad too), wheel steps as they come, a pinch at scale s
// as scroll((s − 1) × 40). Closing never waits: the engine is released and destroyed once no boot worker is inside
// it, and a boot that returns after the close changes nothing.
class MorviView3D : public QWidget {
    Q_OBJECT

public:
    static constexpr double kPinchScrollFactor = 40;

    explicit MorviView3D(QWidget* parent = nullptr);
    ~MorviView3D() override;

    MorviView3DPhase phase() const { return m_phase; }
    QString status() const;
    // Null until the view was first shown.
    const std::shared_ptr<KessalEngine>& engine() const { return m_engine.get(); }
    EngineViewport& viewport() const { return *m_viewport; }
    MorviZoomPad& zoomPad() const { return *m_zoomPad; }

signals:
    void phaseChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boot();
    void finishBoot(int code);
    void setPhase(MorviView3DPhase phase);
    void setStatus(const QString& text);
    void showFrameStatus();
    void placeOverlays();

    MorviView3DPhase m_phase = MorviView3DPhase::starting;
    bool m_placed = false;
    OwnEngine m_engine{"Feed view:"};
    KessalEngineScope* m_scope;
    EngineViewport* m_viewport;
    QLabel* m_cornerStatus;
    MorviZoomPad* m_zoomPad;
    QMetaObject::Connection m_lines;
    EdgeFailureLog m_edgeFailures;
};
