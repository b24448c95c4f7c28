#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "models/ai_inference_backend.h"
#include "swarm/swarm_live_vote.h"
#include "swarm/swarm_records.h"
#include "swarm/swarm_vote_services.h"

class SwarmStore;
class SwarmVoteRunner;

// What startVote did.
enum class SwarmVoteStart {
    started,
    voteRunning,  // refused: a vote runs (one engine, one vote)
    engineBusy,   // refused: the engine's task slot runs another job
};

// The one swarm vote that runs or was last shown, without widgets: the live panel reads session() and rebuilds
// on changed(); the ask panel calls startVote and shows the notice of a refusal. A finished vote stays until
// clearSession(). A vote that ends normally puts its result first in the list's results in the swarm store.
class SwarmVoteController : public QObject {
    Q_OBJECT

public:
    SwarmVoteController(SwarmVoteServices services, SwarmStore& store, QObject* parent = nullptr);
    ~SwarmVoteController() override;

    // The process-wide controller on the application's services and store; made on first use.
    static SwarmVoteController& instance();

    // +1 on every change of the active vote.
    quint64 revision() const { return m_revision; }
    // The active vote; null when there is none.
    const SwarmActiveVoteSession* session() const { return m_session ? &*m_session : nullptr; }

    // Makes the active vote (one live entry per member) and runs it in the background. Refused while a vote
    // runs (only the revision goes up) and while the engine's task slot is busy; a task slot that cannot be read
    // counts as busy.
    SwarmVoteStart startVote(AIInferenceBackend backend, const QString& groupId,
                             const std::vector<SwarmMember>& members, const QString& question, const QString& repoId);
    // Ends a running vote at once as cancelled; nothing is saved and no further engine call is made. A job that
    // the engine already runs goes on there, so the task slot stays busy until it ends.
    void cancel();
    // Drops the active vote; refused (false) while it runs.
    bool clearSession();

signals:
    void changed(quint64 revision);

private:
    void run();
    void runVoters();
    void saveResult(const std::vector<SwarmVoteEntry>& votes);
    // Ends the running vote and drops its runner.
    void finish(SwarmVoteOutcome outcome, std::optional<QString> error);
    void raiseRevision();
    // The run's continuation belongs to the vote that still runs (not one cancelled meanwhile).
    bool stillRunning(quint64 vote) const;

    SwarmVoteServices m_services;
    SwarmStore& m_store;
    std::optional<SwarmActiveVoteSession> m_session;
    QPointer<SwarmVoteRunner> m_runner;
    quint64 m_revision = 0;
    quint64 m_voteSerial = 0;
};

// The notice the ask panel shows for a refused start; "" for a started vote.
QString swarmVoteStartNotice(SwarmVoteStart start);
