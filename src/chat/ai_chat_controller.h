#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/page_poll.h"
#include "chat/ai_chat_services.h"
#include "chat/ai_chat_state.h"
#include "chat/chat_json_file.h"
#include "chat/chat_lists_reader.h"

class AIChatMeshRelay;
class AIChatSendRoad;
class ChatTurn;
struct ReplyFinish;
class KessalEngine;

// What a move opens besides the session.
struct SessionOpening {
    KessalJson turns = KessalJson::array();
    std::optional<EmojiPersonaRef> persona;     // the persona the move sets; none keeps the open one
    std::optional<AIInferenceBackend> backend;  // the backend choice the move sets; none keeps it
    bool collapseRagPanels = false;             // every retrieval panel closes
};

// The chat hub without widgets: boot, the 60 ms poll, the streamed reply with its thinking split and sentence
// reactions, a local reply's completion (the sync with the engine's history and the save), saving and the action
// queue. The page builds its views from state() and rebuilds on changed(). Long flows are continuation chains on the
// UI thread; after close() no flow changes the state or shows anything. The send road with its waits
// (AIChatSendRoad), the mesh (AIChatMeshRelay), navigation (AIChatNavigation) and housekeeping
// (AIChatHousekeeping) are objects of their own that drive this one.
class AIChatController : public QObject {
    Q_OBJECT

public:
    AIChatController(KessalEngine& engine, AIChatServices services, QObject* parent = nullptr);
    ~AIChatController() override;

    KessalEngine& engine() const { return m_engine; }
    const AIChatServices& services() const { return m_services; }
    const AIChatState& state() const { return m_state; }

    // ---- Lifecycle ----
    // Starts the boot on the event loop: storage root, settings, lists, one poll, then the poll timer. The first
    // boot of the process turns the engine's mesh auto relay off (the Zarnik Link sheet may turn it on again).
    void start();
    // Stops the poll and saves the open thread or library chat; afterwards nothing is shown or changed.
    void close();
    bool mounted() const { return m_poll.mounted(); }

    // One poll; a reply of the engine that cannot be read is logged once and the tick skipped.
    void pollTick();
    // Libraries, threads, chat counts, the open library's chats, the catalog and the RAG status. The save
    // folder's lists are read through the services' background (the lists of the newest refresh apply); a
    // failure sets the error line and keeps the lists.
    void refreshAll();

    // ---- State changes ----
    // Opens what a move of chat_session gave, with the move's conversation; the last reply's hits and metrics go,
    // and the open library's chats go when the move leaves that library.
    void openSession(chat_session::OpenSession open, SessionOpening opening = {});
    // Lists the open library's chats through the services' background; the newest read applies, while that
    // library is still open.
    void readOpenLibraryChats();
    // The open conversation without turns, hits and metrics; what is open stays.
    void clearConversation();
    void setSettings(const AIChatSettings& settings);
    void setEmojiPersona(const EmojiPersonaRef& persona);
    // Opens or closes the retrieval panel under a turn.
    void toggleRagPanel(int turn);
    // Test hook: changes the state as a flow would and tells the views.
    void setStateForTesting(const std::function<void(AIChatState&)>& change) { update(change); }
    // A notice while mounted (4 s by default).
    void snack(const QString& text, std::chrono::milliseconds duration = std::chrono::seconds(4), bool isError = false);
    void scrollToEnd();
    // User actions run one at a time, in the order they were asked for; each completes its future.
    void runAction(std::function<QFuture<void>()> action);
    bool actionRunning() const { return m_actionRunning; }

    // ---- Send road (AIChatSendRoad) ----
    // The input's text: true when the input is to be cleared (the text was sent on its way).
    bool submitInput(const QString& input);
    QFuture<void> sendWithText(const QString& text);
    // Loads the open chat's model on the backend unless it runs there already or a load runs.
    void mountModel(AIInferenceBackend backend);
    // Writes the open library chat or thread (with its reply's hits and metrics); throws StorageError. A save
    // still on its way through the background is written first.
    void saveCurrentChat();
    void persistZarnikThread(const KessalJson& turns);
    // Writes a save still on its way through the background now, or waits for it while it is written, so that a
    // write of the conversation after this one comes after it; a failure is logged (and shown as the save would).
    void settleSave();
    // A copy of the turns with the last reply's hits and metrics on the reply's own turn.
    KessalJson turnsForPersistence() const;
    KessalJson augmentTurnsWithRag(KessalJson turns) const;

    // ---- Personas, buddy fields and the mesh ----
    KessalJson emojiMeta() const;
    void applyEmojiToEngine(const EmojiPersonaRef& persona);
    void loadEmojiFromMeta(const KessalJson& meta);
    KessalJson meshProfile() const;
    void syncMeshProfile();
    bool plexClientConnected() const;

    // ---- Lookups ----
    std::optional<QString> titleForRepo(const std::optional<QString>& repoId) const;
    QString zarnikThreadTitle() const;
    std::optional<QString> projectNameFor(const std::optional<QString>& projectId) const;
    // Catalog entries that pass isEntityModel, in catalog order.
    KessalJson chatModels() const;

    // Test hook: the next boot turns the engine's auto relay off again.
    static void forgetAutoRelayDefaultForTesting();
    // Test hook: the mesh drain's cursors kept for each engine are forgotten.
    static void forgetMeshCursorsForTesting();

signals:
    void changed();

private:
    struct PollLinks {
        bool plexClientConnected = false;
        bool plexLinked = false;
        bool meshLinked = false;
    };

    // Changes the state and tells the views (only while mounted); while a mesh drain's events are handled the views
    // are told once, after the drain.
    void update(const std::function<void(AIChatState&)>& change);
    void boot();
    // The multiplex and mesh status, each read once; one that cannot be read shows as no link.
    PollLinks readLinks() const;
    void runPoll();
    // An engine record that could not be parsed: parsed at once, it skips the tick as any other failure does;
    // parsed through the background, it is logged under its edge.
    void unreadable(const std::exception_ptr& failure, bool away, const char* edge);
    // The reply's metrics and hits from the task result, then, once the background has parsed the engine's
    // records, worked out the final reactions, merged the history into a copy of the conversation and dumped it,
    // the result applied. One that lands after the conversation moved on (another one open, a reply running) is
    // dropped; one whose copy's turns changed meanwhile is worked out again. Without a background it runs at once and
    // throws what the sync throws; with one, a failure is logged, and shown when `showFailure` is set.
    void completeReply(const KessalJson& task, bool showFailure);
    // The final reactions and the merged turns into the open conversation, then the save and the refresh. A failed
    // history read keeps the conversation and its file. The file is written through the background (see saveAway).
    void applyReplyFinish(ReplyFinish finish, bool showFailure);
    // The open conversation is one whose file a save writes.
    bool savesConversation() const;
    // The write of the open library chat's or thread's file with these turns, as it stands now.
    std::function<void()> chatFileWrite(chat_json_file::Dumped turns) const;
    std::function<void()> threadFileWrite(chat_json_file::Dumped turns) const;
    // Runs the write through the background (at once, throwing StorageError, without one). Saves on their way are
    // written in order: a later one writes (or waits for) the earlier ones first, in the background, and
    // settleSave writes them all before any write on the UI thread.
    void saveAway(std::function<void()> write, bool showFailure);
    void saveFailed(const QString& failure, bool shown);
    void takeReplyResult(const KessalJson& task);
    // A stream record as the background leaves it: its cursors, and what the reply so far shares with the one
    // parsed before it.
    struct StreamChunk;
    // The reply so far as the last parse of a stream record worked it out: the parse keeps it here (one parse at a
    // time), and the UI thread copies from it, between parses, only what the turn does not hold yet.
    struct StreamBase;
    // What the stream turn holds after the last record applied: a turn that still holds it takes only the new part.
    struct StreamHeld {
        std::uint64_t reply = 0;
        std::uint64_t generation = 0;
        int turn = -1;
        const char* shownAt = nullptr;
        std::size_t rawSize = 0;
        std::size_t shownSize = 0;
        std::size_t thinkingSize = 0;
        bool operator==(const StreamHeld&) const = default;
    };
    StreamHeld streamHeldIn(const KessalJson& record, std::uint64_t generation, int turn) const;
    // Reads the stream record and applies it once the background has parsed it; while a parse runs, no new read.
    void applyStreamChunk();
    void applyStreamRecord(StreamChunk chunk);
    // A reply reacts to its first kMaxReactionsPerReply sentences; past them its text is not cut any more.
    bool reactionsFull() const;
    // Reactions to the new sentences of the reply so far, from its raw text or from what it shows.
    void processStreamReactions(const QString& text);
    void reactToShownReply(const QString& display);
    void resetStreamReactions();
    void runNextAction();

    friend class AIChatMeshRelay;
    friend class AIChatSendRoad;

    KessalEngine& m_engine;
    AIChatServices m_services;
    AIChatState m_state;
    PagePoll m_poll;
    ChatListsReader m_lists;
    ChatListsReader m_folderChats;
    bool m_holdingChanges = false;
    bool m_changedWhileHeld = false;
    std::deque<std::function<QFuture<void>()>> m_actions;
    bool m_actionRunning = false;
    // A write on its way through the background; it runs once, by its job, a later save or settleSave, whichever
    // comes first, after the save that was on its way before it.
    struct PendingSave {
        struct Failure {
            QString message;
            bool shown = false;
        };
        std::mutex lock;
        bool claimed = false;
        std::function<void()> write;
        bool showFailure = false;
        std::shared_ptr<PendingSave> before;
        // The failures of the earlier saves and of this one; none for a save that went well or ran already.
        std::vector<Failure> run();
    };
    std::shared_ptr<PendingSave> m_pendingSave;
    // The end of a reply being worked out through the background: whether a failure is shown, and the task record
    // it completes, to work it out again when the conversation changed meanwhile.
    struct FinishRunning {
        std::uint64_t reply = 0;
        bool showFailure = false;
        KessalJson task;
    };
    std::optional<FinishRunning> m_finishRunning;
    bool m_streamParsing = false;
    std::shared_ptr<StreamBase> m_streamBase;
    StreamHeld m_streamHeld;
    // Counts the starts and ends of replies: a stream record read during one reply is not applied to the next.
    std::uint64_t m_replyCount = 0;
    std::unique_ptr<AIChatSendRoad> m_send;
    std::unique_ptr<AIChatMeshRelay> m_mesh;
};
