#pragma once

#include <memory>

#include <QFuture>

#include "engine/kessal_gpu_release.h"
#include "engine/ui/single_child_host.h"

class KessalEngine;

// Hands one engine down to the widgets below it, and lays its one child out to fill it. Widgets find the engine
// of the nearest enclosing scope with of() (or read()); a dependant that must follow a change of that engine
// connects to the scope's engineChanged, found with nearest().
class KessalEngineScope : public SingleChildHost {
    Q_OBJECT

public:
    explicit KessalEngineScope(std::shared_ptr<KessalEngine> engine, QWidget* child = nullptr,
                               QWidget* parent = nullptr);

    const std::shared_ptr<KessalEngine>& engine() const { return m_engine; }
    // Carries another engine; engineChanged is emitted only when it is not the same object.
    void setEngine(std::shared_ptr<KessalEngine> engine);

    // The scope nearest to the widget, the widget itself included, walking up its parent widgets; null when
    // there is none.
    static KessalEngineScope* nearest(const QWidget* widget);
    // The engine of the nearest scope; throws std::logic_error when the widget is not inside one.
    static std::shared_ptr<KessalEngine> of(const QWidget* widget);
    // The engine of the nearest scope, or null when there is none.
    static std::shared_ptr<KessalEngine> read(const QWidget* widget);

    // Releases the primary viewport engine's GPU when it is set and has a handle; otherwise released at once.
    // Refused while the world's boot worker is still inside its engine.
    static QFuture<KessalGpuRelease> releasePrimaryViewportGpu();

signals:
    void engineChanged();

private:
    std::shared_ptr<KessalEngine> m_engine;
};
