#include "chat/ai_chat_controller.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QFutureWatcher>
#include <QPointer>

#include "app/ai_engine_boot.h"
#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_lookups.h"
#include "chat/ai_chat_mesh.h"
#include "chat/ai_chat_mesh_relay.h"
#include "chat/ai_chat_send_road.h"
#include "chat/ai_chat_turns.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/background_result.h"
#include "chat/chat_turn.h"
#include "chat/qwen_thinking.h"
#include "chat/reply_finish.h"
#include "chat/reply_phase.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "lan/plex_status.h"
#include "lan/zarnik_mesh_status.h"
#include "models/ai_task_record.h"

namespace {

constexpr const char* kPollEdge = "Chat poll";
constexpr const char* kPollSyncEdge = "Chat poll sync";
constexpr const char* kBootEdge = "Chat boot";
constexpr const char* kStreamEdge = "Chat stream";
constexpr std::chrono::seconds kNoticeDuration{4};

// The engine starts with the mesh's auto relay on; the first boot of the process turns it off, later boots keep
// what the user chose since.
bool g_autoRelayDefaultApplied = false;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

struct AIChatController::StreamBase {
    StreamedReply reply;
    // Counts the replies parsed into it.
    std::uint64_t generation = 0;
};

AIChatController::AIChatController(KessalEngine& engine, AIChatServices services, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_services(std::move(services)),
      m_poll(this, {.edge = kPollEdge, .intervalMs = m_services.timing.pollIntervalMs, .poll = [this] { runPoll(); }}),
      m_lists(m_services.runInBackground),
      m_folderChats(m_services.runInBackground),
      m_send(std::make_unique<AIChatSendRoad>(*this)),
      m_mesh(std::make_unique<AIChatMeshRelay>(*this)) {
    m_state.meshLastSeq = AIChatMeshRelay::keptCursor(engine);
    m_streamBase = std::make_shared<StreamBase>();
}

AIChatController::~AIChatController() {
    close();
}

void AIChatController::forgetAutoRelayDefaultForTesting() {
    g_autoRelayDefaultApplied = false;
}

void AIChatController::forgetMeshCursorsForTesting() {
    AIChatMeshRelay::forgetCursorsForTesting();
}

void AIChatController::unreadable(const std::exception_ptr& failure, bool away, const char* edge) {
    if (!away) {
        std::rethrow_exception(failure);
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        m_poll.failures().failed(edge, error);
    }
}

// ---- Lifecycle ----

void AIChatController::start() {
    m_poll.queueBoot([this] { boot(); });
}

void AIChatController::boot() {
    try {
        prepareAIEngine(m_engine);
        if (!g_autoRelayDefaultApplied) {
            m_engine.zarnikMeshSetAutoRelay(false);
            g_autoRelayDefaultApplied = true;
        }
        const AIChatSettings settings = AIChatSettings::loadAndApply(m_engine);
        if (!mounted()) {
            return;
        }
        update([&settings](AIChatState& state) {
            state.settings = settings;
            state.loading = false;
        });
    } catch (const std::exception& error) {
        m_poll.failures().failed(kBootEdge, error);
        update([&error](AIChatState& state) { state.error = text(error.what()); });
        return;
    }
    refreshAll();
    pollTick();
    m_poll.startTimer();
}

void AIChatController::close() {
    if (!mounted()) {
        return;
    }
    // A save still on its way is written first, so the one below comes after it; the open conversation is saved
    // while the controller still counts as mounted.
    settleSave();
    try {
        saveCurrentChat();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Chat: the open conversation could not be saved on closing:" << error.what();
    }
    m_poll.close();
}

// ---- The poll ----

void AIChatController::pollTick() {
    m_poll.tick();
}

void AIChatController::runPoll() {
    m_mesh->drain();
    const KessalJson task = m_engine.aiTask();
    const KessalJson status = m_engine.aiChatStatus();
    const std::string phase = aiTaskPhase(task);
    const AITaskRecord record = AITaskRecord::fromJson(task);
    const ReplyPhase phaseBefore = m_state.replyPhase;
    // The task phase the last tick saw; a reply the send road asked for since counts as generating.
    const std::string previousPhase =
        phaseBefore == ReplyPhase::generating ? std::string("chat_generate") : aiTaskPhase(m_state.task);
    const ReplyPhase replyPhase = reply_phase::next(phaseBefore, reply_phase::Event::polled, phase);
    const AIInferenceBackend backend = status.empty() ? m_state.backendChoice : ai_backend::fromStatus(status);
    PollLinks links;
    if (m_state.inChat()) {
        links = readLinks();
    }
    if (task != m_state.task || status != m_state.status || replyPhase != m_state.replyPhase ||
        backend != m_state.backendChoice || links.plexClientConnected != m_state.plexClientConnected ||
        links.plexLinked != m_state.plexLinked || links.meshLinked != m_state.meshLinked) {
        update([&](AIChatState& state) {
            state.task = task;
            state.status = status;
            state.replyPhase = replyPhase;
            state.backendChoice = backend;
            state.plexClientConnected = links.plexClientConnected;
            state.plexLinked = links.plexLinked;
            state.meshLinked = links.meshLinked;
        });
    }
    if (phase == "chat_generate") {
        applyStreamChunk();
    }
    const bool idle = phase == "idle";
    if (idle && (previousPhase == "rag_download" || previousPhase == "rag_ingest")) {
        refreshAll();
    }
    if (idle && previousPhase == "chat_load" && !record.hasError) {
        if (m_state.requestedBackend == AIInferenceBackend::gpu &&
            ai_backend::fromStatus(status) != AIInferenceBackend::gpu) {
            snack(QStringLiteral("GPU mount failed — running on CPU (Tavik/Dorrel parity fallback)."));
        }
        update([](AIChatState& state) { state.requestedBackend.reset(); });
    }
    // Only the end of a job this poll watched counts; a multiplex reply's wait ends its own.
    if (!reply_phase::pollSeesEngineJobEnd(phaseBefore, phase)) {
        return;
    }
    if (!record.error.empty()) {
        snack(text(record.error), kNoticeDuration, true);
        if (previousPhase == "chat_generate") {
            update([](AIChatState& state) {
                state.turns = chat_turns::withoutEmptyReply(std::move(state.turns), state.streamTurnIndex);
                state.streamTurnIndex.reset();
            });
        }
        return;
    }
    if (previousPhase != "chat_generate" || record.result.empty()) {
        return;
    }
    try {
        completeReply(task, false);
        m_poll.failures().succeeded(kPollSyncEdge);
    } catch (const std::exception& error) {
        m_poll.failures().failed(kPollSyncEdge, error);
    }
}

void AIChatController::refreshAll() {
    std::vector<AIProjectSummary> projects;
    ChatListsRequest request;
    try {
        for (const KessalJson& row : m_engine.ragListProjects()) {
            projects.push_back(AIProjectSummary::fromJson(row));
            request.projectIds.push_back(projects.back().id);
        }
    } catch (const std::exception& error) {
        update([&error](AIChatState& state) { state.error = text(error.what()); });
        return;
    }
    request.openProjectId = m_state.projectId();
    m_lists.read(std::move(request), [this, projects = std::move(projects)](ChatListings listed) mutable {
        if (!mounted()) {
            return;
        }
        if (listed.failure) {
            update([&listed](AIChatState& state) { state.error = *listed.failure; });
            return;
        }
        try {
            KessalJson catalog = m_engine.aiCatalog().json();
            KessalJson ragStatus = m_engine.ragStatus();
            update([&](AIChatState& state) {
                state.catalog = std::move(catalog);
                state.projects = std::move(projects);
                state.threads = std::move(listed.threads);
                state.chatCounts = std::move(listed.chatCounts);
                ++state.listsRevision;
                // A library opened since the read keeps the chats its opening listed.
                if (listed.openProjectId == state.projectId()) {
                    state.projectChats = std::move(listed.openChats);
                }
                state.ragStatus = std::move(ragStatus);
            });
        } catch (const std::exception& error) {
            update([&error](AIChatState& state) { state.error = text(error.what()); });
        }
    });
}

// ---- State changes ----

void AIChatController::openSession(chat_session::OpenSession open, SessionOpening opening) {
    update([&](AIChatState& state) {
        const std::optional<QString> library = state.projectId();
        state.open = std::move(open);
        if (state.projectId() != library) {
            state.projectChats.clear();
        }
        state.turns = std::move(opening.turns);
        state.clearReplyResult();
        if (opening.persona) {
            state.emojiPersona = std::move(*opening.persona);
        }
        if (opening.backend) {
            state.backendChoice = *opening.backend;
        }
        if (opening.collapseRagPanels) {
            state.expandedRagTurns.clear();
        }
    });
}

void AIChatController::readOpenLibraryChats() {
    const std::optional<QString> projectId = m_state.projectId();
    if (!projectId) {
        return;
    }
    ChatListsRequest request;
    request.openProjectId = projectId;
    request.listThreads = false;
    m_folderChats.read(std::move(request), [this](ChatListings listed) {
        if (!mounted() || listed.openProjectId != m_state.projectId()) {
            return;
        }
        update([&listed](AIChatState& state) {
            if (listed.failure) {
                state.error = *listed.failure;
            } else {
                state.projectChats = std::move(listed.openChats);
            }
        });
    });
}

void AIChatController::clearConversation() {
    update([](AIChatState& state) {
        state.turns = KessalJson::array();
        state.clearReplyResult();
    });
}

void AIChatController::setSettings(const AIChatSettings& settings) {
    update([&settings](AIChatState& state) { state.settings = settings; });
}

void AIChatController::setEmojiPersona(const EmojiPersonaRef& persona) {
    update([&persona](AIChatState& state) { state.emojiPersona = persona; });
}

void AIChatController::toggleRagPanel(int turn) {
    update([turn](AIChatState& state) {
        if (!state.expandedRagTurns.erase(turn)) {
            state.expandedRagTurns.insert(turn);
        }
    });
}

void AIChatController::update(const std::function<void(AIChatState&)>& change) {
    if (!mounted()) {
        return;
    }
    change(m_state);
    if (m_holdingChanges) {
        m_changedWhileHeld = true;
        return;
    }
    emit changed();
}

void AIChatController::snack(const QString& text, std::chrono::milliseconds duration, bool isError) {
    if (mounted() && m_services.notice) {
        m_services.notice(AppNotice{.text = text, .duration = duration, .error = isError});
    }
}

void AIChatController::scrollToEnd() {
    if (mounted() && m_services.scrollToEnd) {
        m_services.scrollToEnd();
    }
}

void AIChatController::runAction(std::function<QFuture<void>()> action) {
    m_actions.push_back(std::move(action));
    if (!m_actionRunning) {
        runNextAction();
    }
}

void AIChatController::runNextAction() {
    if (m_actions.empty()) {
        m_actionRunning = false;
        return;
    }
    m_actionRunning = true;
    const std::function<QFuture<void>()> action = std::move(m_actions.front());
    m_actions.pop_front();
    QFuture<void> running;
    try {
        running = action();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Chat: an action failed:" << error.what();
        running = QtFuture::makeReadyFuture();
    }
    // A watcher also sees a future that was cancelled, which would never run a continuation.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        runNextAction();
    });
    watcher->setFuture(running);
}

// ---- Send road ----

bool AIChatController::submitInput(const QString& input) {
    return m_send->submitInput(input);
}

QFuture<void> AIChatController::sendWithText(const QString& text) {
    return m_send->sendWithText(text);
}

void AIChatController::completeReply(const KessalJson& task, bool showFailure) {
    takeReplyResult(task);
    const bool away = static_cast<bool>(m_services.runInBackground);
    // The poll and the send road both see a reply end: the second takes the result the first is working out.
    if (away && m_finishRunning && m_finishRunning->reply == m_replyCount) {
        m_finishRunning->showFailure = m_finishRunning->showFailure || showFailure;
        return;
    }
    // The engine is called here; its records are decoded and parsed, the history merged into a copy of the
    // conversation and the merged turns dumped for the file, all through the background. The final text matters to
    // a thread's reactions only.
    ReplyFinishInput input;
    input.stream = m_state.inZarnikChat() ? m_engine.aiChatStreamBytes() : std::nullopt;
    input.history = m_engine.aiChatHistoryBytes();
    input.repoId = m_state.repoId().value_or(QString());
    input.turns = m_state.turns;
    input.streamTurn = m_state.streamTurnIndex;
    input.reacting = m_state.inZarnikChat();
    input.sentences = m_state.streamSentences;
    input.reactions = m_state.streamReactions;
    input.ragHits = m_state.ragHits;
    input.metrics = m_state.metrics;
    input.dump = savesConversation();
    if (away) {
        m_finishRunning = FinishRunning{m_replyCount, showFailure, task};
    }
    runThenApply(
        m_services.runInBackground, this,
        [input = std::make_shared<ReplyFinishInput>(std::move(input))] { return finishReply(std::move(*input)); },
        [this, away, asked = showFailure, open = m_state.open, reply = m_replyCount](ReplyFinish finish) {
            if (!away) {
                applyReplyFinish(std::move(finish), asked);
                return;
            }
            std::optional<FinishRunning> running;
            if (m_finishRunning && m_finishRunning->reply == reply) {
                running = std::exchange(m_finishRunning, std::nullopt);
            }
            const bool showFailure = running ? running->showFailure : asked;
            // A conversation left or busy again since the copy was taken is written by its own next save.
            if (!mounted() || m_state.open != open || m_state.busy()) {
                return;
            }
            if (m_state.turns != finish.pageTurns) {
                // Its turns changed meanwhile: the end is worked out again on them as they are now.
                if (running) {
                    completeReply(running->task, showFailure);
                }
                return;
            }
            QString failure;
            try {
                applyReplyFinish(std::move(finish), showFailure);
                m_poll.failures().succeeded(kPollSyncEdge);
            } catch (const StorageError& error) {
                m_poll.failures().failed(kPollSyncEdge, error);
                failure = error.message();
            } catch (const std::exception& error) {
                m_poll.failures().failed(kPollSyncEdge, error);
                failure = text(error.what());
            }
            if (showFailure && !failure.isEmpty()) {
                snack(failure, kNoticeDuration, true);
            }
        });
}

void AIChatController::takeReplyResult(const KessalJson& task) {
    const AITaskRecord record = AITaskRecord::fromJson(task);
    if (record.result.empty()) {
        return;
    }
    const KessalJson result = kessal_json::parseOrDiscarded(record.result);
    if (!result.is_object()) {
        return;
    }
    const auto metrics = result.find("metrics");
    if (metrics != result.end() && metrics->is_object()) {
        update([&metrics](AIChatState& state) {
            state.metrics = *metrics;
            state.replyTurnIndex = state.streamTurnIndex;
        });
    }
    const auto hits = result.find("rag_hits");
    if (hits != result.end() && hits->is_array()) {
        update([&hits](AIChatState& state) {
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

void AIChatController::mountModel(AIInferenceBackend backend) {
    if (!m_state.repoId()) {
        return;
    }
    if (aiTaskPhase(m_state.task) == "chat_load") {
        return;
    }
    const std::string repoId = m_state.repoId()->toStdString();
    const KessalJson& status = m_state.status;
    if (json_member::boolAt(status, "loaded").value_or(false) &&
        json_member::stringAt(status, "repo_id").value_or(std::string()) == repoId &&
        ai_backend::fromStatus(status) == backend) {
        return;
    }
    if (backend == AIInferenceBackend::gpu && isQwenRepo(*m_state.repoId())) {
        snack(QStringLiteral("Qwen on GPU is experimental — use CPU if output looks garbled or the app crashes."));
    }
    update([backend](AIChatState& state) {
        state.backendChoice = backend;
        state.requestedBackend = backend;
    });
    if (m_engine.aiChatLoadModel(repoId, ai_backend::code(backend)) < 0) {
        snack(text(m_engine.lastError()), kNoticeDuration, true);
    }
}

void AIChatController::saveCurrentChat() {
    settleSave();
    if (m_state.readOnlyChatOpen()) {
        return;
    }
    if (m_state.libraryChatOpen()) {
        chatFileWrite(chat_json_file::dumped(turnsForPersistence()))();
        return;
    }
    if (m_state.threadId() && m_state.threadStyle()) {
        persistZarnikThread(turnsForPersistence());
    }
}

void AIChatController::persistZarnikThread(const KessalJson& turns) {
    settleSave();
    if (m_state.threadId() && m_state.threadStyle()) {
        threadFileWrite(chat_json_file::dumped(turns))();
    }
}

std::function<void()> AIChatController::chatFileWrite(chat_json_file::Dumped turns) const {
    const KessalJson meta = emojiMeta();
    return [chatId = *m_state.chatId(), projectId = *m_state.projectId(), repoId = m_state.repoId(),
            title = titleForRepo(m_state.repoId()), turns = std::move(turns), meta] {
        AIProjectStorage::saveChat(chatId, projectId, repoId, title, turns, meta.empty() ? nullptr : &meta);
    };
}

std::function<void()> AIChatController::threadFileWrite(chat_json_file::Dumped turns) const {
    ZarnikThreadCharacter character;
    const chat_session::Buddy buddy = m_state.buddy();
    if (buddy.characterId) {
        character.characterId = buddy.characterId;
        character.characterName = buddy.characterName;
        character.characterBodyColor = buddy.characterBodyColor;
        character.voiceBubble = buddy.voiceBubble;
    }
    const KessalJson meta = emojiMeta();
    return [threadId = *m_state.threadId(), style = *m_state.threadStyle(), repoId = m_state.repoId(),
            title = zarnikThreadTitle(), turns = std::move(turns), meta, character] {
        AIZarnikThreadStorage::saveThread(threadId, style, repoId, title, turns, meta.empty() ? nullptr : &meta,
                                          character);
    };
}

void AIChatController::saveAway(std::function<void()> write, bool showFailure) {
    if (!m_services.runInBackground) {
        write();
        return;
    }
    // The save folder's root is settled here, so the job only reads it.
    ZozizadivoStorage::root();
    auto pending = std::make_shared<PendingSave>();
    pending->write = std::move(write);
    pending->showFailure = showFailure;
    pending->before = std::exchange(m_pendingSave, pending);
    m_services.runInBackground([pending, guard = QPointer<AIChatController>(this)] {
        std::vector<PendingSave::Failure> failures = pending->run();
        QObject* const ui = QCoreApplication::instance();
        if (failures.empty() || ui == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            ui,
            [guard, failures = std::move(failures)] {
                for (const PendingSave::Failure& failure : failures) {
                    if (guard) {
                        guard->saveFailed(failure.message, failure.shown);
                    }
                }
            },
            Qt::QueuedConnection);
    });
}

void AIChatController::settleSave() {
    const std::shared_ptr<PendingSave> pending = std::exchange(m_pendingSave, nullptr);
    if (!pending) {
        return;
    }
    for (const PendingSave::Failure& failure : pending->run()) {
        saveFailed(failure.message, failure.shown);
    }
}

void AIChatController::saveFailed(const QString& failure, bool shown) {
    qWarning().noquote() << "Chat: the conversation could not be saved:" << failure;
    if (shown) {
        snack(failure, kNoticeDuration, true);
    }
}

std::vector<AIChatController::PendingSave::Failure> AIChatController::PendingSave::run() {
    // Waits for a write that runs; a write runs once, by whoever comes first, after the one before it.
    const std::lock_guard hold(lock);
    std::vector<Failure> failures;
    if (const std::shared_ptr<PendingSave> earlier = std::exchange(before, nullptr)) {
        failures = earlier->run();
    }
    if (std::exchange(claimed, true)) {
        return failures;
    }
    try {
        write();
    } catch (const StorageError& error) {
        failures.push_back({error.message(), showFailure});
    } catch (const std::exception& error) {
        failures.push_back({QString::fromUtf8(error.what()), showFailure});
    }
    write = nullptr;
    return failures;
}

void AIChatController::applyReplyFinish(ReplyFinish finish, bool showFailure) {
    if (finish.failure) {
        std::rethrow_exception(finish.failure);
    }
    if (mounted() && m_state.inZarnikChat()) {
        m_state.streamSentences = std::move(finish.sentences);
        m_state.streamReactions = std::move(finish.reactions);
        if (finish.reactedTurns) {
            m_state.turns = std::move(*finish.reactedTurns);
        }
        m_state.popEmojiFile.reset();
    }
    if (finish.rowFailure) {
        std::rethrow_exception(finish.rowFailure);
    }
    if (!finish.turns) {
        qWarning().noquote() << "Chat: the engine's history could not be read; the conversation stays as it is";
        return;
    }
    if (!mounted()) {
        return;
    }
    const std::optional<int> replyTurn = finish.replyTurn;
    update([&](AIChatState& state) {
        state.turns = std::move(*finish.turns);
        state.replyTurnIndex = replyTurn;
        if (state.streamTurnIndex) {
            state.streamTurnIndex = replyTurn;
        }
    });
    resetStreamReactions();
    // The reply the stream parses kept is in the turns now; a parse still running drops its own.
    if (!m_streamParsing) {
        m_streamBase->reply = StreamedReply();
    }
    if (!savesConversation()) {
        scrollToEnd();
        return;
    }
    if (!finish.dumped) {
        finish.dumped = chat_json_file::dumped(m_state.turns);
    }
    saveAway(m_state.libraryChatOpen() ? chatFileWrite(std::move(*finish.dumped))
                                       : threadFileWrite(std::move(*finish.dumped)),
             showFailure);
    refreshAll();
    scrollToEnd();
}

bool AIChatController::savesConversation() const {
    return !m_state.readOnlyChatOpen() && (m_state.libraryChatOpen() || (m_state.threadId() && m_state.threadStyle()));
}

KessalJson AIChatController::turnsForPersistence() const {
    return augmentTurnsWithRag(m_state.turns);
}

KessalJson AIChatController::augmentTurnsWithRag(KessalJson turns) const {
    return chat_turns::withReplyResult(turns, m_state.replyTurnIndex, m_state.ragHits, m_state.metrics);
}

// ---- The streamed reply ----

struct AIChatController::StreamChunk {
    std::int64_t seq = 0;
    std::string phase;
    std::string detail;
    // The record holds text: the reply so far, in the stream base.
    bool hasReply = false;
    std::uint64_t generation = 0;
    StreamedReply::Kept kept{};
    // What the reply shows, for its sentence reactions.
    QString shownText;
    std::exception_ptr failure;
};

AIChatController::StreamHeld AIChatController::streamHeldIn(const KessalJson& record, std::uint64_t generation,
                                                            int turn) const {
    const ChatTurnRead read(record);
    return {m_replyCount,
            generation,
            turn,
            read.assistantUtf8().data(),
            read.rawReplyUtf8().size(),
            read.assistantUtf8().size(),
            read.thinkingUtf8().size()};
}

void AIChatController::applyStreamChunk() {
    // The engine is called here; its record is decoded and parsed, and the reply so far split for the turn, through
    // the background, which keeps the reply and hands over what it shares with the one before.
    if (m_streamParsing) {
        return;
    }
    std::optional<std::string> bytes = m_engine.aiChatStreamBytes();
    m_streamParsing = true;
    const bool qwen = isQwenRepo(m_state.repoId().value_or(QString()));
    const bool reacting = m_state.inZarnikChat() && !reactionsFull();
    runThenApply(
        m_services.runInBackground, this,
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
        [this, away = static_cast<bool>(m_services.runInBackground), reply = m_replyCount](StreamChunk chunk) {
            m_streamParsing = false;
            // The record applies only while the reply it was read for still streams.
            if (!mounted() || reply != m_replyCount || m_state.replyPhase != ReplyPhase::generating) {
                m_streamBase->reply = StreamedReply();
                return;
            }
            if (!chunk.failure) {
                applyStreamRecord(std::move(chunk));
                m_poll.failures().succeeded(kStreamEdge);
                return;
            }
            unreadable(chunk.failure, away, kStreamEdge);
        });
}

void AIChatController::applyStreamRecord(StreamChunk chunk) {
    const bool changed = chunk.seq != m_state.lastStreamSeq || chunk.phase != m_state.lastStreamPhase ||
                         chunk.detail != m_state.lastStreamDetail;
    if (!changed && !chunk.hasReply) {
        return;
    }
    auto cursors = [&chunk](AIChatState& state) {
        state.lastStreamSeq = chunk.seq;
        state.lastStreamPhase = std::move(chunk.phase);
        state.lastStreamDetail = std::move(chunk.detail);
    };
    const std::optional<int> target = m_state.streamTurnIndex;
    if (!chunk.hasReply || !chat_turns::holds(m_state.turns, target)) {
        if (changed) {
            update(cursors);
        }
        return;
    }
    update([&](AIChatState& state) {
        cursors(state);
        // The turn is edited where it is held; one that holds the reply before this one takes only the new part.
        KessalJson& record = state.turns[static_cast<std::size_t>(*target)];
        const bool follows = m_streamHeld == streamHeldIn(record, chunk.generation - 1, *target);
        ChatTurn turn = ChatTurn::fromJson(std::move(record));
        m_streamBase->reply.applyTo(turn, follows ? chunk.kept : StreamedReply::Kept{});
        record = std::move(turn).toJson();
        m_streamHeld = streamHeldIn(record, chunk.generation, *target);
    });
    reactToShownReply(chunk.shownText);
    scrollToEnd();
}

bool AIChatController::reactionsFull() const {
    return m_state.streamReactions.size() >= static_cast<std::size_t>(kMaxReactionsPerReply);
}

void AIChatController::processStreamReactions(const QString& text) {
    if (!mounted() || !m_state.inZarnikChat() || reactionsFull()) {
        return;
    }
    reactToShownReply(assistantDisplayForReply(text, m_state.repoId().value_or(QString()), true));
}

void AIChatController::reactToShownReply(const QString& display) {
    if (!mounted() || !m_state.inZarnikChat() || reactionsFull()) {
        return;
    }
    const QStringList sentences = m_state.streamSentences.drainNewSentences(display);
    for (const QString& sentence : sentences) {
        if (reactionsFull()) {
            break;
        }
        const QString emoji = pickEmojiForSentence(sentence);
        m_state.streamReactions.push_back({{"sentence", sentence.toStdString()}, {"emoji_file", emoji.toStdString()}});
        m_state.popEmojiFile = emoji;
        ++m_state.popSeq;
        if (m_services.playBubble) {
            if (const chat_session::Buddy buddy = m_state.buddy(); buddy.characterId) {
                m_services.playBubble(false, buddy.voiceBubble);
            } else {
                m_services.playBubble(true, std::nullopt);
            }
        }
    }
    if (!sentences.isEmpty()) {
        update([](AIChatState&) {});
    }
}

void AIChatController::resetStreamReactions() {
    m_state.streamSentences.reset();
    m_state.streamReactions = KessalJson::array();
    m_state.popEmojiFile.reset();
}

// ---- Personas, buddy fields and the mesh ----

KessalJson AIChatController::emojiMeta() const {
    return m_state.emojiPersona ? m_state.emojiPersona->toMeta() : KessalJson::object();
}

void AIChatController::applyEmojiToEngine(const EmojiPersonaRef& persona) {
    m_engine.aiChatSetSystemPrompt(persona ? persona->sysPrompt.toStdString() : std::string());
}

void AIChatController::loadEmojiFromMeta(const KessalJson& meta) {
    const EmojiPersonaRef persona = emoji_persona::fromMeta(meta, EmojiCatalog::load());
    if (!mounted()) {
        return;
    }
    setEmojiPersona(persona);
    applyEmojiToEngine(persona);
}

KessalJson AIChatController::meshProfile() const {
    return m_mesh->profile();
}

void AIChatController::syncMeshProfile() {
    m_mesh->syncProfile();
}

bool AIChatController::plexClientConnected() const {
    return json_member::boolAt(m_engine.plexStatus(), "connected").value_or(false);
}

AIChatController::PollLinks AIChatController::readLinks() const {
    PollLinks links;
    try {
        const PlexStatus plex = PlexStatus::fromJson(m_engine.plexStatus());
        links.plexClientConnected = plex.connected;
        links.plexLinked = plex.connected || plex.hosting;
    } catch (const std::exception&) {
        // An unreadable multiplex status shows as no link.
    }
    try {
        links.meshLinked = ZarnikMeshStatus::fromJson(m_engine.zarnikMeshStatus()).connected;
    } catch (const std::exception&) {
        // Likewise for the mesh.
    }
    return links;
}

// ---- Lookups ----

std::optional<QString> AIChatController::titleForRepo(const std::optional<QString>& repoId) const {
    return chat_lookups::titleForRepo(m_state.catalog, repoId);
}

QString AIChatController::zarnikThreadTitle() const {
    return chat_lookups::zarnikThreadTitle(m_state);
}

std::optional<QString> AIChatController::projectNameFor(const std::optional<QString>& projectId) const {
    return chat_lookups::projectNameFor(m_state.projects, projectId);
}

KessalJson AIChatController::chatModels() const {
    return chat_lookups::chatModels(m_state.catalog);
}
