/*
 * Runs a vote as a chain of timer steps rather than a blocking loop: a chat call starts work in
 * the engine's task slot, and polling steps read that slot until it is idle. A voter takes two
 * generations, a streamed answer and then a vote word, and the callback of the second moves the
 * index on and asks the next voter. The state of the chain sits in shared objects held by the
 * callbacks, so it lives on between steps. Refused calls, task errors, timeouts and exceptions all
 * end in a fail callback that settles the promise at most once.
 */
#include "swarm/swarm_vote_runner.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include <QPromise>

#include "swarm/swarm_reply_rules.h"
#include "swarm/swarm_vote_engine.h"
#include "swarm/swarm_voter_prompt.h"

namespace {

// The vote word needs room for one word only, hence 8 tokens against 128 for the spoken answer.
constexpr int kAnswerTokens = 128;
constexpr int kAnswerProfile = 1;
constexpr int kVoteWordTokens = 8;
constexpr int kVoteWordProfile = 2;

// A refused call fails with the engine's last error; when the engine gives none, the text says which call it was.
QString refusal(const std::string& lastError, const char* call) {
    return lastError.empty() ? QString::fromUtf8(call) : QString::fromStdString(lastError);
}

template <typename T>
void failPromise(QPromise<T>& promise, const QString& message) {
    // The exception must be stored before finish(), because a finished promise takes no more
    // results or exceptions.
    promise.setException(std::make_exception_ptr(SwarmVoteError(message.toStdString())));
    promise.finish();
}

}  // namespace

// State of one streamed generation, shared by its successive timer steps; lastSeen starts empty,
// so an empty stream is not reported as a change.
struct SwarmVoteRunner::StreamWait {
    std::function<void(const QString&)> partial;
    std::function<void(const QString&)> done;
    Fail fail;
    std::int64_t deadlineMs = 0;
    QString lastSeen;
};

// State of one whole vote. The entries vector keeps its size once the vote runs, so index stays a
// valid position; it equals the number of votes collected so far.
struct SwarmVoteRunner::Vote {
    std::vector<SwarmLiveVoteEntry> entries;
    EntryUpdate update;
    QString question;
    QString votePrompt;
    std::size_t index = 0;
    std::vector<SwarmVoteEntry> votes;
    QPromise<std::vector<SwarmVoteEntry>> promise;
    // Set once the promise is settled, by success or failure, so that a later failure leaves it
    // alone.
    bool over = false;

    void fail(const QString& message) {
        if (!over) {
            over = true;
            failPromise(promise, message);
        }
    }
};

// The engine is held by reference and must outlive the runner, while the services are the runner's
// own copy.
SwarmVoteRunner::SwarmVoteRunner(SwarmVoteEngine& engine, SwarmVoteServices services, QObject* parent)
    : QObject(parent), m_engine(engine), m_services(std::move(services)) {}

void SwarmVoteRunner::later(int delayMs, Fail fail, std::function<void()> body) {
    m_services.after(this, delayMs, [this, fail = std::move(fail), body = std::move(body)] {
        // After stop() neither the body nor the fail callback runs, so the chain ends here and its
        // promise stays unsettled until the last callback holding it is gone.
        if (m_stopped) {
            return;
        }
        try {
            body();
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()));
        }
    });
}

QFuture<void> SwarmVoteRunner::ensureModelLoaded(const QString& repoId, AIInferenceBackend backend) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto over = std::make_shared<bool>(false);
    const Fail fail = [promise, over](const QString& message) {
        if (!*over) {
            *over = true;
            failPromise(*promise, message);
        }
    };
    // This catch covers only the calls made before returning; what the later steps throw is caught
    // in later().
    try {
        m_engine.chatSetProject(std::string());
        m_engine.chatSetZarnikThread(std::string());
        m_engine.chatClearHistory();
        if (m_engine.chatLoadModel(repoId.toStdString(), backend) < 0) {
            fail(refusal(m_engine.lastError(), "The engine refused to load the model"));
        } else {
            waitIdle(
                [this, promise, over, fail] {
                    // An idle slot without an error does not yet prove that the model is there, so
                    // the load counts as done only when the chat status says so.
                    if (!m_engine.chatModelLoaded()) {
                        const QString error = QString::fromStdString(m_engine.lastError());
                        fail(error.isEmpty() ? QStringLiteral("Model failed to load") : error);
                        return;
                    }
                    *over = true;
                    promise->finish();
                },
                fail, m_services.timing.taskReadLimit);
        }
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
    }
    return promise->future();
}

// The delay comes before each read, the first included. With the default 80 ms and 600 reads, the
// last read comes after about 48 seconds of waiting; if the slot is idle by then the wait still
// succeeds, otherwise it fails.
void SwarmVoteRunner::waitIdle(std::function<void()> done, Fail fail, int readsLeft) {
    later(m_services.timing.taskPollMs, fail, [this, done, fail, readsLeft] {
        const SwarmTaskView task = m_engine.task();
        if (task.phase == "idle") {
            if (!task.error.empty()) {
                fail(QString::fromStdString(task.error));
            } else {
                done();
            }
        } else if (readsLeft <= 1) {
            fail(QStringLiteral("Engine timed out"));
        } else {
            waitIdle(done, fail, readsLeft - 1);
        }
    });
}

void SwarmVoteRunner::generateStreaming(const QString& prompt, std::function<void(const QString&)> partial,
                                        std::function<void(const QString&)> done, Fail fail) {
    if (m_engine.chatGenerate(prompt.toStdString(), kAnswerTokens, kAnswerProfile) < 0) {
        fail(refusal(m_engine.lastError(), "The engine refused to generate an answer"));
        return;
    }
    auto wait = std::make_shared<StreamWait>();
    wait->partial = std::move(partial);
    wait->done = std::move(done);
    wait->fail = std::move(fail);
    // The limit is fixed once, when the engine has accepted the prompt, and new text does not
    // extend it: 300,000 ms is five minutes for the whole answer.
    wait->deadlineMs = m_services.nowMs() + m_services.timing.streamLimitMs;
    streamStep(wait);
}

// One read of the stream, which schedules the next unless the answer has ended. A phase other than
// "chat_generate" or "idle" reports nothing and simply waits on, bounded by the deadline.
void SwarmVoteRunner::streamStep(const std::shared_ptr<StreamWait>& wait) {
    later(m_services.timing.streamPollMs, wait->fail, [this, wait] {
        const SwarmTaskView task = m_engine.task();
        if (task.phase == "chat_generate") {
            const QString text = QString::fromStdString(m_engine.streamText());
            if (text != wait->lastSeen) {
                wait->lastSeen = text;
                wait->partial(text);
            }
        } else if (task.phase == "idle") {
            if (!task.error.empty()) {
                wait->fail(QString::fromStdString(task.error));
                return;
            }
            // The slot can turn idle between two reads, so the end of the text may not have been
            // reported yet; it goes out as a last partial before done. An empty result skips the
            // partial but still reaches done.
            const QString latest = readLatestText();
            if (!latest.isEmpty()) {
                wait->partial(latest);
            }
            wait->done(latest);
            return;
        }
        // Checked after the phase, so an answer that is found finished at or past the deadline
        // still counts.
        if (m_services.nowMs() >= wait->deadlineMs) {
            wait->fail(QStringLiteral("Chat generation timed out"));
            return;
        }
        streamStep(wait);
    });
}

void SwarmVoteRunner::generateOnce(const QString& prompt, std::function<void(const QString&)> done, Fail fail) {
    if (m_engine.chatGenerate(prompt.toStdString(), kVoteWordTokens, kVoteWordProfile) < 0) {
        fail(refusal(m_engine.lastError(), "The engine refused to generate a vote word"));
        return;
    }
    // No partial text is reported here: the reply is read once, when the slot is idle.
    waitIdle([this, done = std::move(done)] { done(readLatestText()); }, std::move(fail),
             m_services.timing.taskReadLimit);
}

// The stream is preferred, and the history serves when the stream is blank. Both callers' chains
// clear the history before generating, so the fallback cannot pick up an earlier voter's answer.
QString SwarmVoteRunner::readLatestText() {
    QString text = QString::fromStdString(m_engine.streamText());
    if (text.trimmed().isEmpty()) {
        text = QString::fromStdString(m_engine.lastHistoryAssistant());
    }
    return text.trimmed();
}

QFuture<std::vector<SwarmVoteEntry>> SwarmVoteRunner::runSequential(std::vector<SwarmLiveVoteEntry> entries,
                                                                    EntryUpdate update, const QString& question) {
    auto vote = std::make_shared<Vote>();
    vote->entries = std::move(entries);
    vote->update = std::move(update);
    vote->question = question.trimmed();
    // The vote prompt depends on the question alone, so one text serves all voters.
    vote->votePrompt = swarm_prompt::votePrompt(vote->question);
    vote->promise.start();
    // The future is taken before the first step because an empty entry list finishes the promise
    // inside askVoter, with an empty list of votes.
    QFuture<std::vector<SwarmVoteEntry>> future = vote->promise.future();
    askVoter(vote);
    return future;
}

// Called directly for the first voter and from a timer step for the later ones, so it needs its
// own catch: without it, an exception on the first call would leave runSequential instead of
// failing the future.
void SwarmVoteRunner::askVoter(const std::shared_ptr<Vote>& vote) {
    if (m_stopped) {
        return;
    }
    const Fail fail = [vote](const QString& message) { vote->fail(message); };
    try {
        if (vote->index == vote->entries.size()) {
            // The engine is shared, so the last voter's history and persona prompt are taken out
            // before the result is delivered.
            m_engine.chatClearHistory();
            m_engine.chatSetSystemPrompt(std::string());
            vote->over = true;
            vote->promise.addResult(std::move(vote->votes));
            vote->promise.finish();
            return;
        }
        const std::size_t index = vote->index;
        SwarmLiveVoteEntry& entry = vote->entries[index];
        // A fresh pending state is reported before the engine is asked, so nothing from an earlier
        // run stays on display.
        entry.pending = true;
        entry.done = false;
        entry.displayText.clear();
        entry.fullResponse.clear();
        entry.voteWord.clear();
        vote->update(index, entry);

        m_engine.chatClearHistory();
        m_engine.chatSetSystemPrompt(swarm_prompt::systemPrompt(entry.member).toStdString());
        generateStreaming(
            vote->question,
            [vote, index](const QString& text) {
                SwarmLiveVoteEntry& streamed = vote->entries[index];
                streamed.displayText = swarm_reply::sanitize(text);
                vote->update(index, streamed);
            },
            [this, vote, fail](const QString& text) {
                // Sanitizing can leave nothing of the text; the placeholder keeps the voter in the
                // poll, and the vote word is still asked for.
                QString answer = swarm_reply::sanitize(text).trimmed();
                if (answer.isEmpty()) {
                    answer = QStringLiteral("[No response]");
                }
                askVoteWord(vote, answer);
            },
            fail);
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
    }
}

// Runs inside a timer step, so later() catches what it throws. The stop check matters because the
// last partial has just called the update callback, which may have stopped the runner.
void SwarmVoteRunner::askVoteWord(const std::shared_ptr<Vote>& vote, const QString& answer) {
    if (m_stopped) {
        return;
    }
    const Fail fail = [vote](const QString& message) { vote->fail(message); };
    const std::size_t index = vote->index;
    SwarmLiveVoteEntry& entry = vote->entries[index];
    // Clearing the history again makes the vote word a separate request: the vote prompt repeats
    // the question, and the spoken answer is not part of it.
    m_engine.chatClearHistory();
    m_engine.chatSetSystemPrompt(swarm_prompt::systemPrompt(entry.member).toStdString());
    generateOnce(
        vote->votePrompt,
        [this, vote, index, answer](const QString& reply) {
            SwarmLiveVoteEntry& voted = vote->entries[index];
            voted.fullResponse = answer;
            voted.displayText = answer;
            voted.voteWord = swarm_reply::parseVoteWord(reply);
            voted.pending = false;
            voted.done = true;
            if (m_services.bubbleSfxEnabled()) {
                m_services.playBubble();
            }
            vote->update(index, voted);
            vote->votes.push_back(SwarmVoteEntry{voted.name, voted.emojiAsset, answer, voted.voteWord});
            // The index must move before askVoter, or the same voter would be asked again. With
            // three entries it goes 0, 1, 2, and the call with 3 ends the vote.
            ++vote->index;
            askVoter(vote);
        },
        fail);
}
