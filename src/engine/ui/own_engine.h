#pragma once

#include <functional>
#include <memory>

#include <QFuture>
#include <QString>

class KessalEngine;
class QWidget;

// The steps of a view's engine boot.
struct OwnEngineBoot {
    // Starts the engine's boot; the future gives its code.
    std::function<QFuture<int>()> start;
    // The boot's code, 0 when the engine is ready.
    std::function<void(int code)> finished;
    // Starting or running the boot threw.
    std::function<void(const QString& message)> failed;
    // Whether the view still takes the steps after a wait (the widgets' widgetMounted); without it, while the view
    // exists.
    std::function<bool()> mounted;
};

// Runs `boot` on an engine whose GPU already runs (one the view borrowed). Its steps after the start go on only
// while `view` is mounted (`boot.mounted`).
void bootRunningEngine(QWidget* view, OwnEngineBoot boot);

// The engine of a view of its own: created when the view is first placed, booted after the world gave up the GPU,
// and ended when the view goes. Only one engine holds the GPU: the engines of views closed before it are destroyed
// first (kessal_gpu_handback), then the world's gives it up, and while the world's own boot is still inside its
// engine the GPU stays there and the view does not boot (a timed-out boot).
class OwnEngine {
public:
    // `who` names the view in its warnings ("Feed view:").
    explicit OwnEngine(const char* who) : m_who(who) {}
    // Closes the engine.
    ~OwnEngine();
    OwnEngine(const OwnEngine&) = delete;
    OwnEngine& operator=(const OwnEngine&) = delete;

    // Creates the engine, bound for a native boot; throws what the binding throws, and there is no engine then.
    void create();
    // Null before create() and after close().
    const std::shared_ptr<KessalEngine>& get() const { return m_engine; }
    KessalEngine* operator->() const { return m_engine.get(); }
    explicit operator bool() const { return m_engine != nullptr; }

    // Runs `boot` once the engines of closed views are gone, after the world's GPU release (a refused release
    // finishes with KessalEngine::kBootTimedOut; a failed one is warned about and the boot goes on). Each step goes
    // on only while `view` is mounted (`boot.mounted`).
    void boot(QWidget* view, OwnEngineBoot boot) const;

    // Gives the engine up and returns at once. Once a boot still inside it has left (done, or after its time limit),
    // its GPU is released and it is destroyed, so a handle a worker still uses is never shut down under it; until
    // then no other engine boots. Later calls do nothing.
    void close();

private:
    const char* m_who;
    std::shared_ptr<KessalEngine> m_engine;
};
