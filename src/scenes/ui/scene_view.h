#pragma once

#include <cstdint>
#include <memory>

#include <QSize>
#include <QString>
#include <QWidget>

#include "engine/ui/own_engine.h"

class EngineViewport;
class KessalEngine;

// Where a scene view stands: created (engine made, ticks ignored), booting, ready, or failed for good.
enum class SceneViewPhase {
    created = 0,
    booting = 1,
    ready = 2,
    failed = 3,
};

// The 3D view of one scene on an engine of its own, over the engine viewport base. When first shown it creates
// the engine; after the next frame it takes the GPU over from the world and boots the engine on a worker straight
// into the scene, at the window's size. Ready, the base ticks it, shows its frames, follows the layout and forwards
// the pointer; a failed boot shows its text in the middle for good. When the view goes it ends the engine once a
// boot still inside it has returned: the GPU released, then the engine destroyed.
class SceneView : public QWidget {
    Q_OBJECT

public:
    SceneView(std::int32_t sceneIndex, QString scenesDir, QWidget* parent = nullptr);
    ~SceneView() override;

    SceneViewPhase phase() const { return m_phase; }
    // The view's own engine; null before the view was first shown.
    const std::shared_ptr<KessalEngine>& engine() const { return m_engine.get(); }
    EngineViewport& viewport() const { return *m_viewport; }

signals:
    // Once, after a successful boot; engine() is the scene's engine from then on.
    void ready();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void boot();
    void finishBoot(int code);
    void fail(const QString& status);

    std::int32_t m_sceneIndex;
    QString m_scenesDir;
    EngineViewport* m_viewport;
    OwnEngine m_engine{"Scene view:"};
    SceneViewPhase m_phase = SceneViewPhase::created;
};
