/*
 * Carries one reply from the sent turn to the saved conversation, with records parsed through the
 * background and applied to the hub's state. start() adds the turn, polls and text() fill it,
 * endLocal() or endPlex() moves the phase on to finishing, and over() closes it after the save or
 * a failure. m_reply numbers the replies so that a late callback can tell that its reply is gone.
 * Stream parses share m_streamBase, so only one may run at a time.
 */
#include "chat/chat_reply.h"

#include <exception>
#include <string>
#include <utility>

#include <QDebug>

#include "app/storage_error.h"
#include "base/json_member.h"
#include "chat/ai_chat_turns.h"
#include "chat/background_result.h"
#include "chat/chat_hub.h"
#include "chat/chat_save_queue.h"
#include "chat/chat_turn.h"
#include "chat/conversation_file.h"
#include "chat/qwen_thinking.h"
#include "chat/reply_finish.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "models/ai_task_record.h"

namespace {

constexpr const char* kReplyEndEdge = "Chat reply end";
constexpr const char* kReplyStreamEdge = "Chat stream";
constexpr std::chrono::seconds kReplyNotice{4};

// Needs a non-null failure, as rethrowing a null one is undefined. StorageError is caught first to
// use its own message; other standard exceptions give what() read as UTF-8.
QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StorageError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

// The reply so far as the last parse of a stream record worked it out: the parse keeps it here (one parse at a
// time), and the UI thread copies from it, between parses, only what the turn does not hold yet.
struct ChatReply::StreamBase {
    StreamedReply reply;
    // Counts the replies parsed into it.
    std::uint64_t generation = 0;
};

// A stream record as the background leaves it: its cursors, and what the reply so far shares with the one parsed
// before it.
struct ChatReply::StreamChunk {
    std::int64_t seq = 0;
    std::string phase;
    std::string detail;
    // The record holds text: the reply so far, in the stream base.
    bool hasReply = false;
    std::uint64_t generation = 0;
    // Measured against the generation just before this one, so it is of use only for a turn that
    // still holds exactly that reply.
    StreamedReply::Kept kept{};
    // What the reply shows, for its sentence reactions.
    QString shownText;
    // Set when the record could not be read. It travels in the chunk because the exception has to
    // be handled where the result is applied, not in the job.
    std::exception_ptr failure;
};

ChatReply::ChatReply(ChatHub& hub, ChatSaveQueue& saves)
    : m_hub(hub), m_saves(saves), m_streamBase(std::make_shared<StreamBase>()) {}

ChatReply::~ChatReply() {
    // A promise destroyed unfinished would cancel its future; finishing it lets those who wait go
    // on normally.
    for (const std::shared_ptr<QPromise<void>>& waiter : m_overWaiters) {
        waiter->finish();
    }
}

ReplyPhase ChatReply::phase() const {
    return m_hub.state().replyPhase;
}

bool ChatReply::local() const {
    return phase() == ReplyPhase::generating;
}

// ---- The send road's events ----

void ChatReply::start(Road road, const QString& text) {
    // The new number outdates callbacks still under way for an earlier reply.
    ++m_reply;
    const bool locally = road == Road::local;
    m_hub.update([&](AIChatState& state) {
        KessalJson turns = state.turns;
        turns.push_back(ChatTurn::sent(text).toJson());
        state.turns = std::move(turns);
        // The pushed turn is the last one: with 3 turns after the push the index is 2, and the
        // stream writes there until over() clears it.
        state.streamTurnIndex = static_cast<int>(state.turns.size()) - 1;
        state.replyPhase = reply_phase::next(
            state.replyPhase, locally ? reply_phase::Event::sentLocally : reply_phase::Event::sentToHost);
        if (locally) {
            // A record without a seq is read as 0, so -1 makes even that first record count as
            // changed.
            state.lastStreamSeq = -1;
            state.lastStreamPhase.clear();
            state.lastStreamDetail.clear();
        }
    });
    if (locally) {
        resetStreamReactions();
    }
    m_hub.scrollToEnd();
}

void ChatReply::refused(const QString& error) {
    // over() follows the notice to close the phase and release the waiters. Unlike fail(), this
    // path leaves the turns as they are.
    m_hub.snack(error, kReplyNotice, true);
    over();
}

void ChatReply::generatingStep() {
    if (local()) {
        applyStreamChunk();
    }
}

void ChatReply::text(const QString& reply) {
    // Text that arrives after the reply has moved on to finishing is dropped, so it cannot
    // overwrite the merged turns.
    const bool streaming = phase() == ReplyPhase::generating || phase() == ReplyPhase::plexReply;
    if (!m_hub.mounted() || !streaming || m_hub.state().turns.empty()) {
        return;
    }
    // The text is the whole reply so far and takes the place of the earlier one; it is not
    // appended.
    m_hub.update([&reply](AIChatState& state) {
        state.turns = chat_turns::withTurn(std::move(state.turns), state.streamTurnIndex,
                                           [&reply](ChatTurn& turn) { turn.setAssistant(reply); });
    });
    // The turn no longer holds what the stream applied last.
    m_streamHeld = {};
    // A relayed reply feeds no sentence reactions.
    if (local()) {
        processStreamReactions(reply);
    }
    m_hub.scrollToEnd();
}

void ChatReply::waitEnded(const QString& failure) {
    if (!m_hub.mounted()) {
        return;
    }
    // A relayed reply goes on to its normal end even when the wait failed, with the failure as a
    // notice. A local failure goes through fail() instead, which saves nothing.
    if (phase() == ReplyPhase::plexReply) {
        if (!failure.isEmpty()) {
            m_hub.snack(failure, kReplyNotice, true);
        }
        endPlex();
        return;
    }
    // A poll may have ended the reply before the wait reports; the phase is then past generating
    // and the second end is ignored.
    if (!local()) {
        return;
    }
    if (!failure.isEmpty()) {
        fail(failure);
        return;
    }
    try {
        // Both the engine call and the end may throw; turning that into fail() keeps the reply
        // from staying open.
        endLocal(m_hub.engine().aiTask());
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
    }
}

void ChatReply::polled(const KessalJson& task, reply_phase::EnginePhase engine) {
    if (!local()) {
        return;
    }
    if (engine == reply_phase::EnginePhase::chatGenerate) {
        applyStreamChunk();
    } else if (engine == reply_phase::EnginePhase::idle) {
        // An idle engine while the phase is still generating means that the reply is complete, and
        // the polled task holds its result. Other engine phases leave the reply waiting.
        endLocal(task);
    }
}

QFuture<void> ChatReply::whenOver() {
    // With no reply running, or the hub closed, nothing may come to finish a waiter, so the answer
    // is ready at once.
    if (!reply_phase::replying(phase()) || !m_hub.mounted()) {
        return QtFuture::makeReadyFuture();
    }
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    m_overWaiters.push_back(waiter);
    return waiter->future();
}

void ChatReply::closing() {
    // Only a finish handed to the background is still open here; one that ran at once was applied
    // before startFinish() returned.
    if (phase() != ReplyPhase::finishing || !m_finishRunning) {
        return;
    }
    // Its end is worked out here, from the engine's records as they are; the close saves the conversation.
    m_finishRunning.reset();
    // With the marker already cleared, the background's own result is dropped when it arrives, so
    // the end is not applied twice.
    try {
        applyFinish(finishReply(finishInput()), false);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Chat: the reply's end could not be worked out on closing:" << error.what();
    }
}

KessalJson ChatReply::stored(KessalJson turns) const {
    const AIChatState& state = m_hub.state();
    const QString repoId = state.repoId().value_or(QString());
    // Only a running reply of a Qwen model can hold thinking marks that are not split yet; other
    // turns pass through unchanged.
    if (!reply_phase::replying(phase()) || !isQwenRepo(repoId) || !chat_turns::holds(turns, state.streamTurnIndex)) {
        return turns;
    }
    // The turns came by value, so the split goes into what is stored and leaves the state's turns
    // alone.
    return chat_turns::withTurn(std::move(turns), state.streamTurnIndex, [&repoId](ChatTurn& turn) {
        // Taken before the turn is rewritten, since the test for an unclosed thought needs the raw
        // text with its marks.
        const QString raw = turn.rawReply();
        turn = QwenThinkingParser::applyToChatTurn(std::move(turn));
        if (QwenThinkingParser::parse(raw).unclosed) {
            // Cut while it thought: what its bubble shows, never the marks.
            turn.setAssistant(assistantDisplayForReply(raw, repoId, false));
        }
    });
}

// ---- The stream ----

ChatReply::StreamHeld ChatReply::streamHeldIn(const KessalJson& record, std::uint64_t generation, int turn) const {
    // A cheap fingerprint of what the stream last wrote: reply, generation, turn and the byte
    // lengths of three texts. The texts themselves are not compared, so code that changes the turn
    // by another way must clear m_streamHeld, as text() does.
    const ChatTurnRead read(record);
    return {
        m_reply, generation, turn, read.rawReplyUtf8().size(), read.assistantUtf8().size(), read.thinkingUtf8().size()};
}

void ChatReply::applyStreamChunk() {
    // The engine is called here; its record is decoded and parsed, and the reply so far split for the turn, through
    // the background, which keeps the reply and hands over what it shares with the one before.
    if (m_streamParsing) {
        // Skipping this poll loses nothing: a record holds the whole reply so far, so the next
        // poll catches up. It also keeps two jobs from writing the shared base at once.
        return;
    }
    // Called before the flag is raised: if it threw with the flag up, every later poll would
    // return above and the stream would stand still.
    std::optional<std::string> bytes = m_hub.engine().aiChatStreamBytes();
    m_streamParsing = true;
    // Read here and passed as plain flags, so that the job does not touch the hub's state.
    const bool qwen = isQwenRepo(m_hub.state().repoId().value_or(QString()));
    const bool reacting = m_hub.state().inZarnikChat() && !reactionsFull();
    runThenApply(
        m_hub.services().runInBackground, m_hub.context(),
        [bytes = std::move(bytes), qwen, reacting, base = m_streamBase] {
            StreamChunk chunk;
            try {
                KessalJson stream = kessal_reply::objectReplyOfBytes(bytes);
                chunk.seq = json_member::int64At(stream, "seq", json_member::IntRule::Truncate).value_or(0);
                chunk.phase = json_member::stringAt(stream, "phase").value_or(std::string());
                chunk.detail = json_member::stringAt(stream, "detail").value_or(std::string());
                // The reply so far, taken out of the record: it can be megabytes.
                if (const auto found = stream.find("text"); found != stream.end() && found->is_string()) {
                    std::string raw = std::move(found->get_ref<std::string&>());
                    if (!raw.empty()) {
                        StreamedReply reply = StreamedReply::of(std::move(raw), qwen, reacting);
                        // The order matters: the new reply is measured against the old base before
                        // it replaces it. If the base was at generation 4, the chunk leaves with 5
                        // and a share that is valid only from 4 to 5.
                        chunk.kept = reply.keptOf(base->reply);
                        chunk.shownText = std::move(reply.shownText);
                        base->reply = std::move(reply);
                        chunk.generation = ++base->generation;
                        chunk.hasReply = true;
                    }
                }
            } catch (...) {
                chunk.failure = std::current_exception();
            }
            return chunk;
        },
        [this, away = static_cast<bool>(m_hub.services().runInBackground), reply = m_reply](StreamChunk chunk) {
            // Lowered before the returns and the possible throw below, so that the next poll can
            // parse again.
            m_streamParsing = false;
            // The record applies only while the reply it was read for still streams.
            if (!m_hub.mounted() || reply != m_reply || !local()) {
                // applyFinish() leaves the base alone while a parse runs, so the parse that
                // outlived its reply empties it here. The generation is not set back, which keeps
                // old numbers from matching again.
                m_streamBase->reply = StreamedReply();
                return;
            }
            if (!chunk.failure) {
                applyStreamRecord(std::move(chunk));
                m_hub.failures().succeeded(kReplyStreamEdge);
                return;
            }
            chat_hub::unreadable(m_hub.failures(), chunk.failure, away, kReplyStreamEdge);
        });
}

void ChatReply::applyStreamRecord(StreamChunk chunk) {
    const AIChatState& state = m_hub.state();
    const bool changed = chunk.seq != state.lastStreamSeq || chunk.phase != state.lastStreamPhase ||
                         chunk.detail != state.lastStreamDetail;
    // The cursors alone do not decide: a record with text goes on even when all three are
    // unchanged.
    if (!changed && !chunk.hasReply) {
        return;
    }
    // It moves the strings out of the chunk, so it may run only once per record; the two calls
    // below lie on separate paths, and the comparison is done before either.
    auto cursors = [&chunk](AIChatState& next) {
        next.lastStreamSeq = chunk.seq;
        next.lastStreamPhase = std::move(chunk.phase);
        next.lastStreamDetail = std::move(chunk.detail);
    };
    const std::optional<int> target = state.streamTurnIndex;
    // Past this test the target has a value inside the turns, which the dereferences below rely
    // on.
    if (!chunk.hasReply || !chat_turns::holds(state.turns, target)) {
        if (changed) {
            m_hub.update(cursors);
        }
        return;
    }
    m_hub.update([&](AIChatState& next) {
        cursors(next);
        // The turn is edited where it is held; one that holds the reply before this one takes only the new part.
        KessalJson& record = next.turns[static_cast<std::size_t>(*target)];
        // Generation 7 is applied as a difference only if the turn still holds generation 6 with
        // the same lengths. Otherwise an empty Kept has the whole reply written. This must be
        // worked out before the next line moves the record away.
        const bool follows = m_streamHeld == streamHeldIn(record, chunk.generation - 1, *target);
        ChatTurn turn = ChatTurn::fromJson(std::move(record));
        // The base needs no lock here: the parse that filled it has ended, and the next one can
        // only be started from this thread.
        m_streamBase->reply.applyTo(turn, follows ? chunk.kept : StreamedReply::Kept{});
        record = std::move(turn).toJson();
        // Measured on the record as it was written back, so that the next chunk compares like with
        // like.
        m_streamHeld = streamHeldIn(record, chunk.generation, *target);
    });
    reactToShownReply(chunk.shownText);
    m_hub.scrollToEnd();
}

bool ChatReply::reactionsFull() const {
    return m_hub.state().streamReactions.size() >= static_cast<std::size_t>(kMaxReactionsPerReply);
}

void ChatReply::processStreamReactions(const QString& text) {
    // Tested here as well as in reactToShownReply(), to spare working out the display text when no
    // reaction can follow.
    if (!m_hub.mounted() || !m_hub.state().inZarnikChat() || reactionsFull()) {
        return;
    }
    reactToShownReply(assistantDisplayForReply(text, m_hub.state().repoId().value_or(QString()), true));
}

void ChatReply::reactToShownReply(const QString& display) {
    if (!m_hub.mounted() || !m_hub.state().inZarnikChat() || reactionsFull()) {
        return;
    }
    // Cut on a copy: the views are told only of new reactions (a short sentence cut again reacts to nothing).
    SentenceStreamReactions cutter = m_hub.state().streamSentences;
    const QStringList sentences = cutter.drainNewSentences(display);
    if (sentences.isEmpty()) {
        return;
    }
    int reacted = 0;
    const AIChatServices& services = m_hub.services();
    const chat_session::Buddy buddy = m_hub.state().buddy();
    m_hub.update([&](AIChatState& state) {
        state.streamSentences = std::move(cutter);
        for (const QString& sentence : sentences) {
            // The limit can be reached in the middle of a batch. The sentences after it count as
            // cut and get no reaction later.
            if (state.streamReactions.size() >= static_cast<std::size_t>(kMaxReactionsPerReply)) {
                break;
            }
            const QString emoji = pickEmojiForSentence(sentence);
            state.streamReactions.push_back(
                {{"sentence", sentence.toStdString()}, {"emoji_file", emoji.toStdString()}});
            state.popEmojiFile = emoji;
            // Rises with each reaction, so that two in a row with the same emoji still differ in
            // the state.
            ++state.popSeq;
            ++reacted;
        }
    });
    if (services.playBubble) {
        // One sound for each reaction added, not for each sentence cut, as the limit may have
        // stopped the batch.
        for (int ring = 0; ring < reacted; ++ring) {
            if (buddy.characterId) {
                services.playBubble(false, buddy.voiceBubble);
            } else {
                services.playBubble(true, std::nullopt);
            }
        }
    }
}

void ChatReply::resetStreamReactions() {
    // popSeq is not set back, so its values do not repeat from one reply to the next.
    m_hub.update([](AIChatState& state) {
        state.streamSentences.reset();
        state.streamReactions = KessalJson::array();
        state.popEmojiFile.reset();
    });
}

// ---- The end ----

void ChatReply::endLocal(const KessalJson& task) {
    const AITaskRecord record = AITaskRecord::fromJson(task);
    // An error of blanks only counts as none. A real one ends the reply before its result is
    // taken.
    if (!QString::fromStdString(record.error).trimmed().isEmpty()) {
        fail(QStringLiteral("Exception: ") + QString::fromStdString(record.error));
        return;
    }
    // The phase leaves generating first, so a poll or wait that also finds the engine idle does
    // not end the reply again.
    m_hub.update([](AIChatState& state) {
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::replyEnded);
    });
    // Must come before startFinish(), whose input copies the metrics and hits that this puts into
    // the state.
    takeReplyResult(task);
    startFinish(task);
}

void ChatReply::endPlex() {
    m_hub.update([](AIChatState& state) {
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::replyEnded);
    });
    const AIChatState& state = m_hub.state();
    // A relayed reply takes its turns from the state and not from the engine's history. No dump
    // exists for them yet, so saveThenEnd() makes one.
    saveThenEnd(stored(chat_turns::withReplyResult(state.turns, state.replyTurnIndex, state.ragHits, state.metrics)),
                std::nullopt);
}

void ChatReply::takeReplyResult(const KessalJson& task) {
    const AITaskRecord record = AITaskRecord::fromJson(task);
    if (record.result.empty()) {
        return;
    }
    // The result is JSON text inside the task's record and needs its own parse. One that is no
    // object is passed over, and the reply ends without new metrics or hits.
    const KessalJson result = kessal_json::parseOrDiscarded(record.result);
    if (!result.is_object()) {
        return;
    }
    const auto metrics = result.find("metrics");
    if (metrics != result.end() && metrics->is_object()) {
        m_hub.update([&metrics](AIChatState& state) {
            state.metrics = *metrics;
            // Keeps the place of the reply that the metrics belong to, since over() clears
            // streamTurnIndex.
            state.replyTurnIndex = state.streamTurnIndex;
        });
    }
    const auto hits = result.find("rag_hits");
    if (hits != result.end() && hits->is_array()) {
        m_hub.update([&hits](AIChatState& state) {
            state.ragHits = *hits;
            state.replyTurnIndex = state.streamTurnIndex;
            if (chat_turns::holds(state.turns, state.streamTurnIndex)) {
                state.turns = chat_turns::withTurn(std::move(state.turns), state.streamTurnIndex,
                                                   [&hits](ChatTurn& turn) { turn.setRagHits(*hits); });
                state.expandedRagTurns.insert(*state.streamTurnIndex);
            }
        });
    }
}

ReplyFinishInput ChatReply::finishInput() const {
    const AIChatState& state = m_hub.state();
    ReplyFinishInput input;
    input.stream = state.inZarnikChat() ? m_hub.engine().aiChatStreamBytes() : std::nullopt;
    input.history = m_hub.engine().aiChatHistoryBytes();
    input.repoId = state.repoId().value_or(QString());
    // A copy, since the page's turns may change while the job works on them.
    input.turns = state.turns;
    input.streamTurn = state.streamTurnIndex;
    input.reacting = state.inZarnikChat();
    input.sentences = state.streamSentences;
    input.reactions = state.streamReactions;
    input.ragHits = state.ragHits;
    input.metrics = state.metrics;
    return input;
}

void ChatReply::startFinish(const KessalJson& task) {
    // The engine is called here; its records are decoded and parsed, the history merged into a copy of the
    // conversation and the merged turns dumped for the file, all through the background. The final text matters to
    // a thread's reactions only.
    ReplyFinishInput input = finishInput();
    // Asked for only when the conversation is kept in a file; closing() leaves it out, as it
    // writes nothing itself.
    input.dump = conversation_file::saved(m_hub.state());
    const bool away = static_cast<bool>(m_hub.services().runInBackground);
    if (away) {
        m_finishRunning = FinishRunning{m_reply, task};
    }
    // The shared pointer keeps a copy of the job from copying the conversation and lets the job
    // move the input out. The job must therefore run only once.
    runThenApply(
        m_hub.services().runInBackground, m_hub.context(),
        [input = std::make_shared<ReplyFinishInput>(std::move(input))] { return finishReply(std::move(*input)); },
        [this, away, reply = m_reply](ReplyFinish finish) {
            if (away) {
                // The number is compared too, because a later reply may have set a marker of its
                // own.
                if (!m_finishRunning || m_finishRunning->reply != reply) {
                    // Worked out already, at a close.
                    return;
                }
                m_finishRunning.reset();
            }
            if (!m_hub.mounted() || reply != m_reply || phase() != ReplyPhase::finishing) {
                return;
            }
            if (m_hub.state().turns != finish.pageTurns) {
                // Its turns changed meanwhile (a relay joined): the end is worked out again on them as they are.
                const KessalJson task = m_hub.engine().aiTask();
                // This repeats until a finish comes back to the same turns it was made from.
                startFinish(task);
                return;
            }
            // A failure has to reach over() as well, or the phase would stay finishing and the
            // waiters would never be released.
            try {
                applyFinish(std::move(finish), true);
                m_hub.failures().succeeded(kReplyEndEdge);
            } catch (const std::exception& error) {
                m_hub.failures().failed(kReplyEndEdge, error);
                m_hub.snack(failureText(std::current_exception()), kReplyNotice, true);
                over();
            }
        });
}

void ChatReply::applyFinish(ReplyFinish finish, bool save) {
    // This failure is thrown before anything changes, while a rowFailure is thrown only after the
    // reactions were taken over. Both are left to the caller to report.
    if (finish.failure) {
        std::rethrow_exception(finish.failure);
    }
    if (m_hub.state().inZarnikChat()) {
        m_hub.update([&finish](AIChatState& state) {
            state.streamSentences = std::move(finish.sentences);
            state.streamReactions = std::move(finish.reactions);
            if (finish.reactedTurns) {
                state.turns = std::move(*finish.reactedTurns);
            }
            state.popEmojiFile.reset();
        });
    }
    if (finish.rowFailure) {
        std::rethrow_exception(finish.rowFailure);
    }
    if (!finish.turns) {
        qWarning().noquote() << "Chat: the engine's history could not be read; the conversation stays as it is";
        if (save) {
            over();
        }
        return;
    }
    const std::optional<int> replyTurn = finish.replyTurn;
    // The turns and both indexes change in one update, because an index into the old turns could
    // point at another turn of the merged ones.
    m_hub.update([&](AIChatState& state) {
        state.turns = std::move(*finish.turns);
        state.replyTurnIndex = replyTurn;
        state.streamTurnIndex = replyTurn;
    });
    resetStreamReactions();
    // The reply the stream parses kept is in the turns now; a parse still running drops its own.
    if (!m_streamParsing) {
        m_streamBase->reply = StreamedReply();
    }
    if (save) {
        saveThenEnd(m_hub.state().turns, std::move(finish.dumped));
    }
}

void ChatReply::saveThenEnd(const KessalJson& turns, std::optional<chat_json_file::Dumped> dumped) {
    const AIChatState& state = m_hub.state();
    // Without a file no save will call back, so the reply is closed directly.
    if (!conversation_file::saved(state)) {
        m_hub.scrollToEnd();
        over();
        return;
    }
    // A local finish brings its dump along from the job; otherwise the turns are serialised here,
    // before the save is queued.
    if (!dumped) {
        dumped = chat_json_file::dumped(turns);
    }
    try {
        // The reply stays in finishing until the queue calls back, so whenOver() waits for the
        // save too. The callback checks the number and the phase because the reply may be closed,
        // and another begun, by then.
        m_saves.save(conversation_file::write(state, std::move(*dumped)), true,
                     [this, reply = m_reply](const std::optional<QString>&) {
                         if (reply == m_reply && phase() == ReplyPhase::finishing) {
                             over();
                         }
                     });
    } catch (const StorageError& error) {
        qWarning().noquote() << "Chat: the conversation could not be saved:" << error.message();
        m_hub.snack(error.message(), kReplyNotice, true);
        // The phase must not wait for a callback from a save that threw.
        over();
    }
    m_hub.refreshAll();
    m_hub.scrollToEnd();
}

void ChatReply::fail(const QString& text) {
    m_hub.snack(text, kReplyNotice, true);
    m_hub.update([](AIChatState& state) {
        // Must come before over(), which clears the index this needs. A reply that already holds
        // text stays in the conversation.
        state.turns = chat_turns::withoutEmptyReply(std::move(state.turns), state.streamTurnIndex);
    });
    over();
}

void ChatReply::over() {
    // Outdates the stream parses, finishes and save callbacks that still carry this reply's
    // number.
    ++m_reply;
    m_finishRunning.reset();
    m_hub.update([](AIChatState& state) {
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::replyOver);
        state.streamTurnIndex.reset();
    });
    // The phase is closed by now, so code that waited can start a new reply. The list is swapped
    // out first, because such code may call whenOver() and add to it while this loop runs.
    for (const std::shared_ptr<QPromise<void>>& waiter : std::exchange(m_overWaiters, {})) {
        waiter->finish();
    }
}
