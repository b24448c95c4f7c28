#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QFuture>
#include <QPromise>
#include <QString>

#include "base/kessal_json.h"
#include "chat/chat_json_file.h"
#include "chat/reply_phase.h"

class ChatHub;
class ChatSaveQueue;
struct ReplyFinish;
struct ReplyFinishInput;

// The owner of the open conversation's reply, one at a time: its phase, its stream into its turn (the thinking
// split and the sentence reactions), its end worked out through the background (the task's metrics and hits, the
// last reactions, the engine's history merged in) and its save. The send road's wait and the poll hand it what
// they see as events; the first end it is told of ends the reply, a later one changes nothing. The reply is over
// when its file is written, or when it failed and said so; until then the phase is not idle, so the page is busy.
class ChatReply {
public:
    enum class Road { local, plex };

    ChatReply(ChatHub& hub, ChatSaveQueue& saves);
    ~ChatReply();
    ChatReply(const ChatReply&) = delete;
    ChatReply& operator=(const ChatReply&) = delete;

    // ---- The send road's events ----
    // A reply starts: a turn with the text and an empty reply is appended, and the reply streams into it.
    void start(Road road, const QString& text);
    // The engine or the host refused to start it: the error shows, the turn stays with its empty reply.
    void refused(const QString& error);
    // A step of the wait while the engine generates: the stream is read as the poll reads it.
    void generatingStep();
    // The reply's text as the wait saw it (the host's stream, or a local reply that ended unseen).
    void text(const QString& reply);
    // The wait ended: `failure` is the notice's text, empty when the wait saw the reply end well.
    void waitEnded(const QString& failure);

    // ---- The poll's event: the task record it read, and its phase ----
    void polled(const KessalJson& task, reply_phase::EnginePhase engine);

    // Finishes once no reply runs (at once when none does).
    QFuture<void> whenOver();
    // The hub closes: a reply whose end is being worked out through the background is worked out at once, so the
    // close saves it whole.
    void closing();
    // The turns as a save stores them now: a Qwen reply cut before its end (by a close) is split into thinking
    // and answer the way a finished one is, so no thinking mark is shown as its answer.
    KessalJson stored(KessalJson turns) const;

private:
    struct StreamChunk;
    struct StreamBase;
    // What the stream turn holds after the last record applied: a turn that still holds it takes only the new part.
    struct StreamHeld {
        std::uint64_t reply = 0;
        std::uint64_t generation = 0;
        int turn = -1;
        std::size_t rawSize = 0;
        std::size_t shownSize = 0;
        std::size_t thinkingSize = 0;
        bool operator==(const StreamHeld&) const = default;
    };
    struct FinishRunning {
        std::uint64_t reply = 0;
        KessalJson task;
    };

    ReplyPhase phase() const;
    bool local() const;
    // ---- The stream ----
    StreamHeld streamHeldIn(const KessalJson& record, std::uint64_t generation, int turn) const;
    void applyStreamChunk();
    void applyStreamRecord(StreamChunk chunk);
    bool reactionsFull() const;
    void processStreamReactions(const QString& text);
    void reactToShownReply(const QString& display);
    void resetStreamReactions();
    // ---- The end ----
    // A local reply's end as the task tells it: its error fails it, else its end is worked out.
    void endLocal(const KessalJson& task);
    void endPlex();
    void takeReplyResult(const KessalJson& task);
    // The engine's records (read here) and the conversation as the end is worked out from them.
    ReplyFinishInput finishInput() const;
    void startFinish(const KessalJson& task);
    // The finish into the state; with `save`, then the file. Throws what the finish holds.
    void applyFinish(ReplyFinish finish, bool save);
    // Writes the conversation (these turns) and then ends the reply; a failure shows.
    void saveThenEnd(const KessalJson& turns, std::optional<chat_json_file::Dumped> dumped);
    void fail(const QString& text);
    void over();

    ChatHub& m_hub;
    ChatSaveQueue& m_saves;
    // Counts the starts and ends of replies: a record read during one reply is not applied to the next.
    std::uint64_t m_reply = 0;
    std::optional<FinishRunning> m_finishRunning;
    bool m_streamParsing = false;
    std::shared_ptr<StreamBase> m_streamBase;
    StreamHeld m_streamHeld;
    std::vector<std::shared_ptr<QPromise<void>>> m_overWaiters;
};
