#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/page_poll.h"
#include "chat/ai_chat_services.h"
#include "chat/ai_chat_state.h"
#include "chat/chat_action_queue.h"
#include "chat/chat_hub.h"
#include "chat/chat_lists_reader.h"

class AIChatMeshRelay;
class AIChatSendRoad;
class ChatReply;
class ChatSaveQueue;
class KessalEngine;

// What a move opens besides the session.
struct SessionOpening {
    KessalJson turns = KessalJson::array();
    std::optional<EmojiPersonaRef> persona;     // the persona the move sets; none keeps the open one
    std::optional<AIInferenceBackend> backend;  // the backend choice the move sets; none keeps it
    bool collapseRagPanels = false;             // every retrieval panel closes
};

// The chat hub without widgets: boot, the 60 ms poll, list refresh, model mount, saving, personas and the action
// queue. The page builds its views from state() and rebuilds on changed(). Long flows are continuation chains on the
// UI thread; after close() no flow changes the state or shows anything. The reply (ChatReply: its phase, stream,
// end and save), the send road with its waits (AIChatSendRoad), the mesh (AIChatMeshRelay), navigation
// (AIChatNavigation) and housekeeping (AIChatHousekeeping) are objects of their own that see the hub through its
// public face (ChatHub).
class AIChatController : public QObject, public ChatHub {
    Q_OBJECT

public:
    AIChatController(KessalEngine& engine, AIChatServices services, QObject* parent = nullptr);
    ~AIChatController() override;

    KessalEngine& engine() const override { return m_engine; }
    const AIChatServices& services() const override { return m_services; }
    const AIChatState& state() const override { return m_state; }
    QObject* context() override { return this; }
    EdgeFailureLog& failures() override { return m_poll.failures(); }

    // ---- Lifecycle ----
    // Starts the boot on the event loop: storage root, settings, lists, one poll, then the poll timer. The first
    // boot of the process turns the engine's mesh auto relay off (the Zarnik Link sheet may turn it on again).
    void start();
    // Stops the poll and saves the open thread or library chat (a reply whose end is being worked out is worked out
    // first, so it is saved whole); afterwards nothing is shown or changed.
    void close();
    bool mounted() const override { return m_poll.mounted(); }

    // One poll; a reply of the engine that cannot be read is logged once and the tick skipped.
    void pollTick();
    // Libraries, threads, chat counts, the open library's chats, the catalog and the RAG status. The save
    // folder's lists are read through the services' background (the lists of the newest refresh apply); a
    // failure sets the error line and keeps the lists.
    void refreshAll() override;
    // An embedder download or a document ingest was started: the first idle poll after it refreshes the lists, even
    // when the job began and ended between two polls.
    void libraryTaskStarted() { m_libraryTaskStarted = true; }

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
    // Changes the state and tells the views (only while mounted); while changes are held (a mesh drain's events),
    // the views are told once, when they are let go.
    void update(const std::function<void(AIChatState&)>& change) override;
    void holdChanges() override { m_holdingChanges = true; }
    void letChangesGo() override;
    // A notice while mounted (4 s by default).
    void snack(const QString& text, std::chrono::milliseconds duration = std::chrono::seconds(4),
               bool isError = false) override;
    void scrollToEnd() override;
    // User actions run one at a time, in the order they were asked for; each completes its future.
    void runAction(std::function<QFuture<void>()> action) { m_actions.run(std::move(action)); }
    bool actionRunning() const { return m_actions.running(); }

    // ---- Send road (AIChatSendRoad) ----
    // The input's text: true when the input is to be cleared (the text was sent on its way).
    bool submitInput(const QString& input);
    // The future finishes when the reply is over: saved, or failed and said.
    QFuture<void> sendWithText(const QString& text);
    // Loads the open chat's model on the backend unless it runs there already or a load runs.
    void mountModel(AIInferenceBackend backend);
    // Writes the open library chat or thread (with its reply's hits and metrics); throws StorageError. A save
    // still on its way through the background is written first.
    void saveCurrentChat();
    // The same save with the turns taken now and dumped and written through the background, after the saves on
    // their way. `saved` runs on the UI thread with the write's failure (none when it went well or there was
    // nothing to save), never once the controller is gone. A conversation changed while it was written (but not by
    // a reply, which saves itself) is written again before `saved` runs.
    void saveCurrentChatThen(std::function<void(const std::optional<QString>& failure)> saved);
    void persistZarnikThread(const KessalJson& turns);
    // Writes a save still on its way through the background now, or waits for it while it is written, so that a
    // write of the conversation after this one comes after it; a failure is logged (and shown as the save would).
    void settleSave();
    // A copy of the turns with the last reply's hits and metrics on the reply's own turn, a reply cut before its end
    // stored the way a finished one is.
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

    void boot();
    // The multiplex and mesh status, each read once; one that cannot be read shows as no link.
    PollLinks readLinks() const;
    void runPoll();
    void saveFailed(const QString& failure, bool shown);

    KessalEngine& m_engine;
    AIChatServices m_services;
    AIChatState m_state;
    PagePoll m_poll;
    ChatListsReader m_lists;
    ChatListsReader m_folderChats;
    bool m_holdingChanges = false;
    bool m_changedWhileHeld = false;
    bool m_libraryTaskStarted = false;
    ChatActionQueue m_actions;
    std::unique_ptr<ChatSaveQueue> m_saves;
    std::unique_ptr<ChatReply> m_reply;
    std::unique_ptr<AIChatSendRoad> m_send;
    std::unique_ptr<AIChatMeshRelay> m_mesh;
};
