/*
 * Holds the chat hub's state and joins the engine, the background list reads, the save queue, the
 * reply, the send road and the mesh relay around it. start queues boot, which prepares the engine,
 * loads the settings, asks for the lists and starts the poll timer; each poll then compares the
 * engine's report with the state and acts on the difference. Changes go through update, which
 * ignores them once the controller is closed and otherwise emits changed, or holds the signal back
 * until letChangesGo. Answers to list reads arrive later, so their callbacks first check that the
 * hub is still open and that the library they were asked for is still the open one. close writes
 * the conversation before it ends the poll.
 */
#include "chat/ai_chat_controller.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <QDebug>

#include "app/ai_engine_boot.h"
#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/qt_text.h"
#include "chat/ai_chat_lookups.h"
#include "chat/ai_chat_mesh.h"
#include "chat/ai_chat_mesh_relay.h"
#include "chat/ai_chat_send_road.h"
#include "chat/ai_chat_turns.h"
#include "chat/chat_reply.h"
#include "chat/chat_save_queue.h"
#include "chat/conversation_file.h"
#include "chat/qwen_thinking.h"
#include "chat/reply_phase.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "lan/plex_status.h"
#include "lan/zarnik_mesh_status.h"
#include "models/ai_task_record.h"

namespace {

// The edges name where a failure happened: this one goes to the poll itself, the next to the
// failures that boot reports.
constexpr const char* kPollEdge = "Chat poll";
constexpr const char* kBootEdge = "Chat boot";
constexpr std::chrono::seconds kNoticeDuration{4};

// The engine starts with the mesh's auto relay on; the first boot of the process turns it off, later boots keep
// what the user chose since.
bool g_autoRelayDefaultApplied = false;

}  // namespace

// Members are built in the order the class declares them, whatever the order here. m_services has
// to come before the members that read it, because the parameter has been moved from, m_saves
// before m_reply, and m_reply before m_send, since each is dereferenced for the next.
AIChatController::AIChatController(KessalEngine& engine, AIChatServices services, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_services(std::move(services)),
      m_poll(this, {.edge = kPollEdge, .intervalMs = m_services.timing.pollIntervalMs, .poll = [this] { runPoll(); }}),
      m_lists(m_services.runInBackground),
      m_folderChats(m_services.runInBackground),
      m_actions(this),
      m_saves(
          std::make_unique<ChatSaveQueue>(m_services.runInBackground, this,
                                          [this](const QString& failure, bool shown) { saveFailed(failure, shown); })),
      m_reply(std::make_unique<ChatReply>(*this, *m_saves)),
      m_send(std::make_unique<AIChatSendRoad>(*this, *m_reply)),
      m_mesh(std::make_unique<AIChatMeshRelay>(*this, [this](const QString& text) { return sendWithText(text); })) {
    // Set directly rather than through update, as no outside listener can be connected to changed
    // yet.
    m_state.meshLastSeq = AIChatMeshRelay::keptCursor(engine);
}

// close returns at once when it has already run, so closing by hand and then destroying saves only
// once.
AIChatController::~AIChatController() {
    close();
}

// The flag belongs to the process, not to a controller, so without this a later controller's boot
// would skip the auto relay call.
void AIChatController::forgetAutoRelayDefaultForTesting() {
    g_autoRelayDefaultApplied = false;
}

void AIChatController::forgetMeshCursorsForTesting() {
    AIChatMeshRelay::forgetCursorsForTesting();
}

// ---- Lifecycle ----

void AIChatController::start() {
    m_poll.queueBoot([this] { boot(); });
}

// A failure puts its text into the state and returns before the first refresh, the first tick and
// the timer, so a failed boot leaves the hub without polling.
void AIChatController::boot() {
    try {
        prepareAIEngine(m_engine);
        if (!g_autoRelayDefaultApplied) {
            m_engine.zarnikMeshSetAutoRelay(false);
            // Set only after the engine call has returned; if that throws, the next boot tries
            // again.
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
        update([&error](AIChatState& state) { state.error = toQString(error.what()); });
        return;
    }
    refreshAll();
    // One tick now, so the engine's status need not wait for the timer's first interval.
    pollTick();
    m_poll.startTimer();
}

void AIChatController::close() {
    if (!mounted()) {
        return;
    }
    // A reply whose end is being worked out is worked out now; a save still on its way is written first, so the one
    // below comes after it; the open conversation is saved while the controller still counts as mounted.
    m_reply->closing();
    settleSave();
    // A failure is logged and goes no further: the destructor comes through here too, and an
    // exception leaving it would end the program.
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

// m_state still holds the previous reading when this starts, and the transitions below rest on
// that. The old task phase and reply phase are therefore taken before update overwrites them:
// chatLoad before and idle now means that a load has just ended.
void AIChatController::runPoll() {
    using reply_phase::EnginePhase;
    m_mesh->drain();
    const KessalJson task = m_engine.aiTask();
    const KessalJson status = m_engine.aiChatStatus();
    const EnginePhase phase = reply_phase::enginePhaseOf(aiTaskPhase(task));
    const EnginePhase previousPhase = reply_phase::enginePhaseOf(aiTaskPhase(m_state.task));
    const AITaskRecord record = AITaskRecord::fromJson(task);
    const ReplyPhase phaseBefore = m_state.replyPhase;
    const ReplyPhase replyPhase = reply_phase::next(phaseBefore, reply_phase::Event::polled, phase);
    // An empty status says nothing about the backend, so the choice already in the state stands.
    const AIInferenceBackend backend = status.empty() ? m_state.backendChoice : ai_backend::fromStatus(status);
    PollLinks links;
    // Outside a chat the engine is not asked for its links, and the default PollLinks goes into
    // the state.
    if (m_state.inChat()) {
        links = readLinks();
    }
    // Comparing first keeps a tick that brought nothing new from emitting changed.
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
    const bool idle = phase == EnginePhase::idle;
    const bool libraryTaskSeen = previousPhase == EnginePhase::ragDownload || previousPhase == EnginePhase::ragIngest;
    // The flag makes the refresh happen even when no poll saw the library phase, as when a short
    // task begins and ends between two ticks. It is cleared first, so one start gives one refresh.
    if (idle && (libraryTaskSeen || m_libraryTaskStarted)) {
        m_libraryTaskStarted = false;
        refreshAll();
    }
    // The end of a load this poll watched.
    if (idle && phaseBefore == ReplyPhase::loadingModel && !record.error.empty()) {
        snack(toQString(record.error), kNoticeDuration, true);
    }
    // The update above has already replaced backendChoice with what the engine reports, so only
    // requestedBackend still knows what was asked for. With gpu requested and a status that says
    // otherwise, the notice appears; clearing the request afterwards keeps it from coming again.
    // After a failed load the request stays until the next mount overwrites it.
    if (idle && previousPhase == EnginePhase::chatLoad && !record.hasError) {
        if (m_state.requestedBackend == AIInferenceBackend::gpu &&
            ai_backend::fromStatus(status) != AIInferenceBackend::gpu) {
            snack(QStringLiteral("GPU mount failed — running on CPU (Tavik/Dorrel parity fallback)."));
        }
        update([](AIChatState& state) { state.requestedBackend.reset(); });
    }
    // A local reply's stream and end are its owner's.
    m_reply->polled(task, phase);
}

// Works in two halves: the projects are read from the engine here, the chat files are listed by
// m_lists, and the callback joins both with the catalog and the library status. All of it enters
// the state in one update, so listeners do not see new projects beside old threads. A failure at
// any step sets only the error and keeps the former lists.
void AIChatController::refreshAll() {
    std::vector<AIProjectSummary> projects;
    ChatListsRequest request;
    try {
        for (const KessalJson& row : m_engine.ragListProjects()) {
            projects.push_back(AIProjectSummary::fromJson(row));
            request.projectIds.push_back(projects.back().id);
        }
    } catch (const std::exception& error) {
        update([&error](AIChatState& state) { state.error = toQString(error.what()); });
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
            // Both engine reads come before update, so if one throws no list has been replaced
            // yet.
            KessalJson catalog = m_engine.aiCatalog().json();
            KessalJson ragStatus = m_engine.ragStatus();
            update([&](AIChatState& state) {
                state.catalog = std::move(catalog);
                state.projects = std::move(projects);
                state.threads = std::move(listed.threads);
                state.chatCounts = std::move(listed.chatCounts);
                // Counts full refreshes only; readOpenLibraryChats replaces projectChats without
                // raising it.
                ++state.listsRevision;
                // A library opened since the read keeps the chats its opening listed.
                if (listed.openProjectId == state.projectId()) {
                    state.projectChats = std::move(listed.openChats);
                }
                state.ragStatus = std::move(ragStatus);
            });
        } catch (const std::exception& error) {
            update([&error](AIChatState& state) { state.error = toQString(error.what()); });
        }
    });
}

// ---- State changes ----

void AIChatController::openSession(chat_session::OpenSession open, SessionOpening opening) {
    // The whole switch is one update, so listeners do not see the new session with the old turns.
    // Only the state moves: the engine's thread, library, history and prompt are not touched here.
    update([&](AIChatState& state) {
        // Taken before `open` is replaced. Moving between chats of one library keeps its listed
        // chats; entering another library, or leaving for none, clears them.
        const std::optional<QString> library = state.projectId();
        state.open = std::move(open);
        if (state.projectId() != library) {
            state.projectChats.clear();
        }
        state.turns = std::move(opening.turns);
        state.clearReplyResult();
        // No persona in the opening keeps the current one, while one that is present but empty
        // removes it.
        if (opening.persona) {
            state.emojiPersona = std::move(*opening.persona);
        }
        if (opening.backend) {
            state.backendChoice = *opening.backend;
        }
        if (opening.collapseRagPanels) {
            // Panels are remembered by turn number, which in another conversation would open the
            // panel of an unrelated turn.
            state.expandedRagTurns.clear();
        }
    });
}

// A lighter read than refreshAll: it asks for the open library's chats alone, leaves out the
// threads and makes no engine call.
void AIChatController::readOpenLibraryChats() {
    const std::optional<QString> projectId = m_state.projectId();
    if (!projectId) {
        return;
    }
    ChatListsRequest request;
    request.openProjectId = projectId;
    request.listThreads = false;
    m_folderChats.read(std::move(request), [this](ChatListings listed) {
        // If library A was asked for and B is open by now, the answer is dropped together with any
        // failure in it, so A's chats cannot appear under B.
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

// Clears the state only; the saved file and the engine's history keep their turns.
void AIChatController::clearConversation() {
    update([](AIChatState& state) {
        state.turns = KessalJson::array();
        state.clearReplyResult();
    });
}

void AIChatController::setSettings(const AIChatSettings& settings) {
    update([&settings](AIChatState& state) { state.settings = settings; });
}

// The engine does not learn of the persona here; applyEmojiToEngine tells it, and
// loadEmojiFromMeta does both.
void AIChatController::setEmojiPersona(const EmojiPersonaRef& persona) {
    update([&persona](AIChatState& state) { state.emojiPersona = persona; });
}

void AIChatController::toggleRagPanel(int turn) {
    update([turn](AIChatState& state) {
        // erase returns the number removed, so 0 means the panel was closed and is to be opened.
        if (!state.expandedRagTurns.erase(turn)) {
            state.expandedRagTurns.insert(turn);
        }
    });
}

// While changes are held the state still changes at once and only the signal waits, so a read
// straight afterwards is current. Once closed, `change` is not even called, so a caller must not
// count on its side effects.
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

void AIChatController::letChangesGo() {
    m_holdingChanges = false;
    // However many changes were held, one signal goes out. The mark is reset before the emit, so a
    // listener that changes the state again starts afresh, and it is reset even when the hub has
    // closed.
    if (std::exchange(m_changedWhileHeld, false) && mounted()) {
        emit changed();
    }
}

void AIChatController::snack(const QString& text, std::chrono::milliseconds duration, bool isError) {
    // The notice service may be left empty; the text is then dropped.
    if (mounted() && m_services.notice) {
        m_services.notice(AppNotice{.text = text, .duration = duration, .error = isError});
    }
}

void AIChatController::scrollToEnd() {
    if (mounted() && m_services.scrollToEnd) {
        m_services.scrollToEnd();
    }
}

// ---- Send road ----

bool AIChatController::submitInput(const QString& input) {
    return m_send->submitInput(input);
}

// The constructor gives this method to the mesh relay, so relayed texts and the hub's own sends
// share one road.
QFuture<void> AIChatController::sendWithText(const QString& text) {
    return m_send->sendWithText(text);
}

// Does nothing without a model, while the last poll shows a load running, or when the wanted model
// is already loaded on the wanted backend. The same model on the other backend is loaded again.
void AIChatController::mountModel(AIInferenceBackend backend) {
    if (!m_state.repoId()) {
        return;
    }
    if (aiTaskPhase(m_state.task) == "chat_load") {
        return;
    }
    const std::string repoId = m_state.repoId()->toStdString();
    const KessalJson& status = m_state.status;
    // A status without a "loaded" member counts as not loaded, so the load goes ahead.
    if (json_member::boolAt(status, "loaded").value_or(false) &&
        json_member::stringAt(status, "repo_id").value_or(std::string()) == repoId &&
        ai_backend::fromStatus(status) == backend) {
        return;
    }
    if (backend == AIInferenceBackend::gpu && isQwenRepo(*m_state.repoId())) {
        snack(QStringLiteral("Qwen on GPU is experimental — use CPU if output looks garbled or the app crashes."));
    }
    // Both fields are set before the engine is asked; runPoll later compares requestedBackend with
    // the backend that was really mounted.
    update([backend](AIChatState& state) {
        state.backendChoice = backend;
        state.requestedBackend = backend;
    });
    // A negative result means that the load did not start. An error during the load itself shows
    // up later, in runPoll.
    if (m_engine.aiChatLoadModel(repoId, ai_backend::code(backend)) < 0) {
        snack(toQString(m_engine.lastError()), kNoticeDuration, true);
    }
}

// Writes on the calling thread and lets a failure out to the caller. Settling first keeps an older
// background save from landing after this one and replacing newer turns.
void AIChatController::saveCurrentChat() {
    settleSave();
    if (conversation_file::saved(m_state)) {
        // write only prepares the job; the last pair of parentheses runs it.
        conversation_file::write(m_state, chat_json_file::dumped(turnsForPersistence()))();
    }
}

// Without a file to write, `saved` is called before this returns. Otherwise the turns are compared
// again after the write: if a turn was added meanwhile, another save follows and `saved` waits for
// that one. While a reply runs there is no second round, since the turns may go on changing.
void AIChatController::saveCurrentChatThen(std::function<void(const std::optional<QString>& failure)> saved) {
    if (!conversation_file::saved(m_state)) {
        saved(std::nullopt);
        return;
    }
    // Keeps the plain turns rather than the stored form, which can carry search hits and metrics
    // and would then differ from m_state.turns without any change.
    auto taken = std::make_shared<const KessalJson>(m_state.turns);
    m_saves->save(conversation_file::write(m_state, turnsForPersistence()), false,
                  [this, taken = std::move(taken), saved = std::move(saved)](const std::optional<QString>& failure) {
                      if (!failure && mounted() && !m_state.replyRunning() && m_state.turns != *taken) {
                          saveCurrentChatThen(saved);
                          return;
                      }
                      saved(failure);
                  });
}

// Writes the given turns as they are, without the additions of turnsForPersistence, and only for
// an open thread that has both an id and a style.
void AIChatController::persistZarnikThread(const KessalJson& turns) {
    settleSave();
    if (m_state.threadId() && m_state.threadStyle()) {
        conversation_file::write(m_state, chat_json_file::dumped(turns))();
    }
}

void AIChatController::settleSave() {
    m_saves->settle();
}

// Called by the save queue. Each failure is logged, but the user gets a notice only when the queue
// asks for it.
void AIChatController::saveFailed(const QString& failure, bool shown) {
    qWarning().noquote() << "Chat: the conversation could not be saved:" << failure;
    if (shown) {
        snack(failure, kNoticeDuration, true);
    }
}

KessalJson AIChatController::turnsForPersistence() const {
    // The reply's hits and metrics are put into a copy of the turns, which then passes through
    // m_reply; the state keeps its own turns unchanged.
    return m_reply->stored(augmentTurnsWithRag(m_state.turns));
}

KessalJson AIChatController::augmentTurnsWithRag(KessalJson turns) const {
    return chat_turns::withReplyResult(turns, m_state.replyTurnIndex, m_state.ragHits, m_state.metrics);
}

// ---- Personas, buddy fields and the mesh ----

KessalJson AIChatController::emojiMeta() const {
    return m_state.emojiPersona ? m_state.emojiPersona->toMeta() : KessalJson::object();
}

void AIChatController::applyEmojiToEngine(const EmojiPersonaRef& persona) {
    // The engine is called without a persona as well, so a former persona's prompt does not stay
    // behind.
    m_engine.aiChatSetSystemPrompt(persona ? persona->sysPrompt.toStdString() : std::string());
}

void AIChatController::loadEmojiFromMeta(const KessalJson& meta) {
    const EmojiPersonaRef persona = emoji_persona::fromMeta(meta, EmojiCatalog::load());
    // setEmojiPersona would ignore a closed hub by itself, but the engine call after it would not.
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
    // Asks the send road instead of returning the state's field, which is only as fresh as the
    // last poll.
    return m_send->plexClientConnected();
}

// Each link has its own try, so an unreadable multiplex status does not hide the mesh. Without
// them the exception would leave runPoll before the reply gets its poll.
AIChatController::PollLinks AIChatController::readLinks() const {
    PollLinks links;
    try {
        const PlexStatus plex = PlexStatus::fromJson(m_engine.plexStatus());
        links.plexClientConnected = plex.connected;
        // Hosting alone counts as linked but not as a connected client.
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
    // Answers from the catalog that refreshAll last stored, without asking the engine, so it is as
    // old as that refresh.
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

#include "moc_ai_chat_controller.cpp"
