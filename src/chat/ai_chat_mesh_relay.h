#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QFuture>
#include <QString>

#include "base/kessal_json.h"
#include "base/kessal_json_fwd.h"

class ChatHub;
class KessalEngine;

// The chat hub's side of the mesh: the profile of the open chat, the drain of the engine's mesh events at each
// poll (joins and leaves as notices, relayed texts as turns) and the answer to a peer's reply. The drain's cursor
// is kept for the engine's life, not the page's: a page opened later asks for the events after the last one any
// page of this engine saw, and an event at or below the cursor is never handled twice. A drain handles at most
// kMaxEventsPerDrain events and about kMaxTextPerDrain bytes of relayed text; the cursor moves over those only, so
// the rest come with the next drain.
class AIChatMeshRelay {
public:
    static constexpr std::size_t kMaxEventsPerDrain = 256;
    // A relay's text is converted and cut on the UI thread (about 0.5 ms for 40 KB): 1 MB keeps a drain's share of
    // a poll small beside the row it lays out.
    static constexpr std::size_t kMaxTextPerDrain = 1024 * 1024;

    // `send` sends a message as the user's would be (the send road's sendWithText).
    AIChatMeshRelay(ChatHub& chat, std::function<QFuture<void>(const QString&)> send)
        : m_chat(chat), m_send(std::move(send)) {}
    AIChatMeshRelay(const AIChatMeshRelay&) = delete;
    AIChatMeshRelay& operator=(const AIChatMeshRelay&) = delete;

    // The cursor of the last drain of the engine's mesh events by any chat page; 0 before the first.
    static std::int64_t keptCursor(const KessalEngine& engine);
    // Test hook: the cursors are forgotten (the stand-in numbers its events from 1 again after a reset).
    static void forgetCursorsForTesting();

    // {"emoji_name", "emoji_file", "lane", "thread_style"}: the open chat as the mesh's peers see it.
    KessalJson profile() const;
    // Sends the profile while a chat is open.
    void syncProfile();
    // Drains the mesh's events and handles them once the background has parsed them; while a parse runs, no drain.
    void drain();

private:
    // The mesh status, read at most once per drain; none when it cannot be read.
    struct DrainStatus {
        bool read = false;
        std::optional<KessalJson> status;
    };
    // What a drain takes of the engine's reply, worked out with the parse: the events after the cursor up to the
    // bounds and the cursor after them. The rest of a reply of many events is dropped with it, away from the UI
    // thread.
    struct DrainTake {
        std::vector<KessalJson> events;
        std::optional<std::int64_t> nextCursor;
        // The reply's events, when they ran past the bounds without numbers to resume from.
        std::size_t unnumberedListed = 0;
    };
    static DrainTake takeOfDrain(KessalJson reply, std::int64_t cursor);
    void handleDrain(const DrainTake& take);
    void handleRelay(const KessalJson& event, DrainStatus& status);
    QFuture<void> relayFromPeer(const QString& device, const std::optional<QString>& personaName, const QString& text);

    ChatHub& m_chat;
    std::function<QFuture<void>(const QString&)> m_send;
    bool m_parsing = false;
};
