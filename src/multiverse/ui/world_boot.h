#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QSizeF>
#include <QString>

#include "multiverse/world_services.h"
#include "multiverse/world_state.h"

class FrameTicker;
class KessalEngine;
class QTimer;

// What the world's boot acts on: the page's state, engine, services and ticker, and how it gets back to the page.
struct WorldBootContext {
    WorldState& state;
    WorldServices services;
    FrameTicker& ticker;
    std::function<std::shared_ptr<KessalEngine>()> engine;  // the world's engine at the time of the call
    std::function<void()> ensureEngine;                     // creates the engine when there is none; may throw
    std::function<void()> rebuild;                          // after every change of the state
    std::function<void()> refreshSceneCatalog;              // after a boot that went well
    std::function<void()> offerOnboarding;                  // a frame after a ready world that is not hatching
};

// The world's boot: the multiverse booted on a worker at the layout's size, the session applied once it is in,
// and after a failure a retry that comes later each time (at once when the user asks). A boot worker still inside
// the engine (a boot given up after its time limit) and the engine of a view closed just before are waited for first.
class WorldBoot : public QObject {
    Q_OBJECT

public:
    explicit WorldBoot(WorldBootContext context, QObject* parent = nullptr);

    // Not while a covering page paused the world or its resume is under way: the resume decides then.
    bool due() const;
    // Boots at that layout size unless a boot is under way or the world is ready (force: boots a ready world too).
    // The future finishes when the boot ended, however it did.
    QFuture<void> boot(QSizeF size, double devicePixelRatio, bool force);
    // The boot under way; finished when there is none. A pause or resume meanwhile leaves it running.
    const QFuture<void>& running() const { return m_running; }
    // After a failed boot: the boot is due again at once.
    void retry();
    // After a failed boot: how long the page waits before it boots again; none while no retry is due.
    std::optional<int> retryDelayMs() const;
    // Test hook: the wait after the n-th failed boot in a row (worldBootRetryDelayMs unless set).
    void setRetryDelayForTesting(std::function<int(int)> delayMs) { m_retryDelay = std::move(delayMs); }

private:
    // The boot's first steps; starts the worker and gives the scenes folder for the steps after it.
    QFuture<int> start(QSizeF size, double devicePixelRatio, bool force, QString& scenesRoot);
    // False when the boot failed (its error is the status).
    bool finish(int code, const QString& scenesRoot);
    // A worker of an earlier boot is still inside the engine, or another engine still holds the GPU: the boot is
    // due again once `left` finished.
    void awaitWorker(QFuture<void> left);
    void scheduleRetry();

    WorldBootContext m_context;
    QFuture<void> m_running = QtFuture::makeReadyFuture();
    QTimer* m_retry;
    int m_failedBoots = 0;
    std::function<int(int)> m_retryDelay;
};
