/*
 * Runs one vote at a time as a chain of asynchronous steps: startVote() builds the session, run()
 * has the model loaded, runVoters() gathers the answers and saveResult() stores them. Success,
 * failure and cancelling all end in finish(), which drops the runner and records the outcome. The
 * steps share the session, the runner and a serial number, and each continuation checks that
 * serial first because its vote may have ended meanwhile.
 */
#include "swarm/swarm_vote_controller.h"

#include <exception>
#include <utility>

#include <QFuture>

#include "base/when_finished.h"
#include "swarm/swarm_store.h"
#include "swarm/swarm_vote_engine.h"
#include "swarm/swarm_vote_runner.h"

namespace {

QString failureText(const std::exception& error) {
    return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
}

}  // namespace

SwarmVoteController::SwarmVoteController(SwarmVoteServices services, SwarmStore& store, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_store(store) {}

SwarmVoteController::~SwarmVoteController() = default;

SwarmVoteController& SwarmVoteController::instance() {
    // The store is created while this constructor's arguments are evaluated, so it is destroyed
    // after the controller that holds a reference to it.
    static SwarmVoteController controller(defaultSwarmVoteServices(), SwarmStore::instance());
    return controller;
}

SwarmVoteStart SwarmVoteController::startVote(AIInferenceBackend backend, const QString& groupId,
                                              const std::vector<SwarmMember>& members, const QString& question,
                                              const QString& repoId) {
    if (m_session && m_session->running()) {
        raiseRevision();
        return SwarmVoteStart::voteRunning;
    }
    try {
        // Checked before the session is replaced, so a refusal leaves the last shown vote in
        // place.
        if (m_services.engine().task().phase != "idle") {
            return SwarmVoteStart::engineBusy;
        }
    } catch (const std::exception&) {
        return SwarmVoteStart::engineBusy;
    }
    SwarmActiveVoteSession session;
    session.groupId = groupId;
    session.question = question.trimmed();
    session.repoId = repoId;
    session.backend = backend;
    for (const SwarmMember& member : members) {
        session.entries.push_back(SwarmLiveVoteEntry::fromMember(member));
    }
    m_session = std::move(session);
    // Continuations capture this number by value. If vote 4 is cancelled and vote 5 started, a
    // late continuation still carrying 4 fails stillRunning() and leaves vote 5 alone.
    ++m_voteSerial;
    raiseRevision();
    // A failure inside run() still returns `started`; it shows up as the session's outcome and
    // error. The session must exist by now, since run() and finish() dereference it.
    run();
    return SwarmVoteStart::started;
}

void SwarmVoteController::run() {
    try {
        SwarmVoteEngine& engine = m_services.engine();
        engine.prepare(m_services.modelsDir());
        m_runner = new SwarmVoteRunner(engine, m_services, this);
        whenFinished(m_runner->ensureModelLoaded(m_session->repoId, m_session->backend), m_runner.data(),
                     [this, vote = m_voteSerial](QFuture<void> loaded) {
                         if (!stillRunning(vote)) {
                             return;
                         }
                         try {
                             // Rethrows an exception stored in the future; without this call a
                             // failed load would go on to the voters.
                             loaded.waitForFinished();
                         } catch (const std::exception& error) {
                             finish(SwarmVoteOutcome::failed, failureText(error));
                             return;
                         }
                         runVoters();
                     });
    } catch (const std::exception& error) {
        finish(SwarmVoteOutcome::failed, failureText(error));
    }
}

void SwarmVoteController::runVoters() {
    const auto update = [this](std::size_t index, const SwarmLiveVoteEntry& entry) {
        // `index` is the voter's position in entries, whose size and order stay as startVote()
        // built them.
        m_session->entries[index] = entry;
        raiseRevision();
    };
    whenFinished(m_runner->runSequential(m_session->entries, update, m_session->question), m_runner.data(),
                 [this, vote = m_voteSerial](QFuture<std::vector<SwarmVoteEntry>> done) {
                     if (!stillRunning(vote)) {
                         return;
                     }
                     try {
                         // result() rethrows a failure of the run, and an exception from saving
                         // lands in the same handler.
                         saveResult(done.result());
                     } catch (const std::exception& error) {
                         finish(SwarmVoteOutcome::failed, failureText(error));
                     }
                 });
}

void SwarmVoteController::saveResult(const std::vector<SwarmVoteEntry>& votes) {
    if (votes.empty()) {
        finish(SwarmVoteOutcome::notSaved, std::nullopt);
        return;
    }
    // addResult() does not report an unknown list, so the id is looked up here to choose between
    // saved and notSaved.
    bool listKnown = false;
    for (const SwarmGroup& group : m_store.groups()) {
        listKnown = listKnown || group.id == m_session->groupId;
    }
    SwarmResult result;
    result.id = QStringLiteral("sr_") + QString::number(m_services.nowMs());
    result.question = m_session->question;
    result.votes = votes;
    result.at = SwarmDateTime{m_services.now(), 0};
    // Stored before finish(), so the list already has the result when changed() announces the
    // outcome.
    m_store.addResult(m_session->groupId, result);
    finish(listKnown ? SwarmVoteOutcome::saved : SwarmVoteOutcome::notSaved, std::nullopt);
}

bool SwarmVoteController::stillRunning(quint64 vote) const {
    return vote == m_voteSerial && m_session && m_session->running();
}

void SwarmVoteController::cancel() {
    // Without a running vote nothing happens, so a finished vote keeps its outcome.
    if (m_session && m_session->running()) {
        finish(SwarmVoteOutcome::cancelled, QStringLiteral("Vote cancelled"));
    }
}

bool SwarmVoteController::clearSession() {
    if (m_session && m_session->running()) {
        return false;
    }
    m_session.reset();
    raiseRevision();
    return true;
}

void SwarmVoteController::finish(SwarmVoteOutcome outcome, std::optional<QString> error) {
    // The runner is null when reaching or preparing the engine threw before it was made.
    if (m_runner) {
        m_runner->stop();
        // Deletion waits for the event loop because finish() can be reached from a continuation
        // tied to this runner. Clearing the pointer right away keeps it from being used again.
        m_runner->deleteLater();
        m_runner = nullptr;
    }
    m_session->outcome = outcome;
    m_session->error = std::move(error);
    raiseRevision();
}

void SwarmVoteController::raiseRevision() {
    // Raised before the signal, so revision() read inside a slot matches the number passed along.
    ++m_revision;
    emit changed(m_revision);
}

QString swarmVoteStartNotice(SwarmVoteStart start) {
    switch (start) {
        case SwarmVoteStart::started:
            return QString();
        case SwarmVoteStart::voteRunning:
            return QStringLiteral("Wait for the swarm to finish voting");
        case SwarmVoteStart::engineBusy:
            return QStringLiteral("The AI engine is busy with another task");
    }
    // Reached only for a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return QString();
}

#include "moc_swarm_vote_controller.cpp"
