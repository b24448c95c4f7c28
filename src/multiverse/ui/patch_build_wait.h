#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/edge_failure_log.h"

class AudioStore;
class KessalEngine;
class PlanetClaimStore;
class QWidget;

// Runs `work` after the delay, unless the context is gone by then.
using PatchBuildDelay =
    std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> work)>;

// What a build the engine accepted waits for.
struct PatchBuildLanding {
    std::shared_ptr<KessalEngine> engine;
    QPointer<QWidget> view;  // notices, and the mounted test
    AudioStore& audio;
    PlanetClaimStore& claims;
    std::int32_t cellIx = 0;
    std::int32_t cellIy = 0;
    std::int32_t cellIz = 0;
    std::int32_t patchIndex = 0;
    std::int32_t sceneIndex = 0;
    QString sceneTitle;
};

// The build landed: the looping build sound stops and the impact plays, also when the view is gone; while the view
// is mounted the build is recorded, the claims are sent to the engine and the user is told the scene landed.
void landPatchBuild(const PatchBuildLanding& landing);

// Takes over a build the wait stopped waiting for.
using PatchBuildStillRunning = std::function<void(PatchBuildLanding landing)>;

// The wait for a patch build to land, with the looping build sound already playing. Every 80 ms, while the view is
// mounted and the engine has a handle, it reads a fresh patch poll (not kept in the world's state) until the build
// is no longer in progress, and then lands it; a round in which a boot or shutdown worker is inside the engine (a
// GPU release) leaves the engine alone. A view that goes or an engine whose handle goes also ends the wait as a
// landing. After kMaxRounds (one minute) it stops waiting: the build sound stops, the user is told the build goes
// on, nothing is recorded, and the build is handed to `stillRunning`, which lands it once the engine reports it.
// The wait owns itself and ends by itself; it outlives the view.
class PatchBuildWait : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRoundPause{80};
    static constexpr int kMaxRounds = 750;

    // Starts the first pause. `delay` null: a single-shot timer.
    static void start(PatchBuildLanding landing, PatchBuildDelay delay = nullptr,
                      PatchBuildStillRunning stillRunning = nullptr);

private:
    PatchBuildWait(PatchBuildLanding landing, PatchBuildDelay delay, PatchBuildStillRunning stillRunning);

    void pauseThenPoll();
    void poll();
    void land();
    void stopWaiting();
    bool viewMounted() const;

    PatchBuildLanding m_landing;
    PatchBuildDelay m_delay;
    PatchBuildStillRunning m_stillRunning;
    int m_rounds = 0;
    EdgeFailureLog m_pollFailures;
};
