#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QString>

#include "models/ai_inference_backend.h"
#include "swarm/swarm_live_vote.h"
#include "swarm/swarm_records.h"
#include "swarm/swarm_vote_services.h"

class SwarmVoteEngine;

// A failed vote; what() is the message without the "Exception: " of the vote's error line.
class SwarmVoteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One swarm vote on the engine: loads the model, then asks every voter in turn for a short streamed answer and
// a vote word. Steps run on the injected timer with this object as their context: destroying the runner stops
// the vote, and its futures are then cancelled, never finished.
class SwarmVoteRunner : public QObject {
public:
    using EntryUpdate = std::function<void(std::size_t index, const SwarmLiveVoteEntry& entry)>;

    SwarmVoteRunner(SwarmVoteEngine& engine, SwarmVoteServices services, QObject* parent = nullptr);

    // No library project, no zarnik thread, an empty history, then the load and its wait. Fails with
    // SwarmVoteError: the engine's last error, "Model failed to load" or "Engine timed out".
    QFuture<void> ensureModelLoaded(const QString& repoId, AIInferenceBackend backend);
    // Asks the voters one after another, reporting every change of an entry; the votes in entry order. On a
    // failure the remaining voters are not asked and the future fails with SwarmVoteError.
    QFuture<std::vector<SwarmVoteEntry>> runSequential(std::vector<SwarmLiveVoteEntry> entries, EntryUpdate update,
                                                       const QString& question);
    // No step runs any more and nothing reaches the engine; the futures are cancelled when the runner goes.
    void stop() { m_stopped = true; }

private:
    using Fail = std::function<void(const QString& message)>;
    struct Vote;
    struct StreamWait;

    // Runs `body` after `delayMs`; anything it throws goes to `fail`.
    void later(int delayMs, Fail fail, std::function<void()> body);
    // Reads the task until it is idle, at most the read limit.
    void waitIdle(std::function<void()> done, Fail fail, int readsLeft);
    void generateStreaming(const QString& prompt, std::function<void(const QString&)> partial,
                           std::function<void(const QString&)> done, Fail fail);
    void streamStep(const std::shared_ptr<StreamWait>& wait);
    void generateOnce(const QString& prompt, std::function<void(const QString&)> done, Fail fail);
    QString readLatestText();
    void askVoter(const std::shared_ptr<Vote>& vote);
    void askVoteWord(const std::shared_ptr<Vote>& vote, const QString& answer);

    SwarmVoteEngine& m_engine;
    SwarmVoteServices m_services;
    bool m_stopped = false;
};
