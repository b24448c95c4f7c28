#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <QString>

#include "base/kessal_json_fwd.h"

// What the chat hub has open: home, a library's folder view, a library chat or a zarnik thread. The moves between
// them are pure functions of what is open; the navigation and housekeeping run the engine and file side of a move
// and hand the controller the move's result.
namespace chat_session {

struct Home {
    bool operator==(const Home&) const = default;
};

struct Library {
    QString projectId;
    bool operator==(const Library&) const = default;
};

struct LibraryChat {
    QString projectId;
    QString chatId;
    std::optional<QString> repoId;  // the chat's model; none when its file names none
    // Why the chat is shown read-only: its file could not be read, so it is never written.
    std::optional<QString> readOnlyReason;
    // Its file is still being read: it takes no message and no save writes it.
    bool reading = false;
    bool operator==(const LibraryChat&) const = default;
};

// The buddy character a thread is linked to.
struct Buddy {
    std::optional<QString> characterId;
    std::optional<QString> characterName;
    std::optional<std::int64_t> characterBodyColor;  // 32-bit ARGB
    int voiceBubble = 0;                             // bubble-sound variant 0..2
    bool operator==(const Buddy&) const = default;
};

struct Thread {
    QString threadId;
    std::optional<QString> style;  // "spark", "echo" or "roots"
    std::optional<QString> repoId;
    Buddy buddy;
    // Its file is still being read: it takes no message and no save writes it.
    bool reading = false;
    bool operator==(const Thread&) const = default;
};

using OpenSession = std::variant<Home, Library, LibraryChat, Thread>;

// The buddy fields of a thread file: "character_id", "character_name", "character_body_color" (an integer) and
// "voice_bubble" clamped to 0..2; a key of the wrong kind counts as absent.
Buddy buddyFromMeta(const KessalJson& meta);

// ---- Moves ----
// Opens a library's folder view; from one of its chats too.
OpenSession openFolder(const OpenSession& open, const QString& projectId);
// Opens a chat of a library (its folder view or the side panel of one of its chats).
OpenSession selectChat(const OpenSession& open, LibraryChat chat);
// A new chat of the open library; nothing changes without one.
OpenSession startChat(const OpenSession& open, const QString& chatId, const QString& repoId);
// Opens a thread, or a new one (which has no buddy); whatever was open closes.
OpenSession openThread(const OpenSession& open, Thread thread);
OpenSession goHome(const OpenSession& open);
// Leaves the open chat: a library chat shows its library again, a thread shows home.
OpenSession back(const OpenSession& open);
// Home when the deleted library or thread is the open one (or holds the open chat); otherwise what was open.
OpenSession deleteLibrary(const OpenSession& open, const QString& projectId);
OpenSession deleteThread(const OpenSession& open, const QString& threadId);

}  // namespace chat_session
