/*
 * Works out what is open next from what is open now: a move touches no file and no shared state,
 * it returns a new value that the caller has to keep. The moves that depend on a library ask
 * libraryOf, which answers alike for a folder view and for a chat inside it. A move that doesn't
 * apply returns the value it was given.
 */
#include "chat/chat_session.h"

#include <algorithm>
#include <utility>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace chat_session {

namespace {

// The library the open view or chat belongs to.
std::optional<QString> libraryOf(const OpenSession& open) {
    if (const auto* library = std::get_if<Library>(&open)) {
        return library->projectId;
    }
    if (const auto* chat = std::get_if<LibraryChat>(&open)) {
        return chat->projectId;
    }
    return std::nullopt;
}

}  // namespace

Buddy buddyFromMeta(const KessalJson& meta) {
    Buddy buddy;
    buddy.characterId = json_member::textAt(meta, "character_id");
    buddy.characterName = json_member::textAt(meta, "character_name");
    if (const auto color = json_member::int64At(meta, "character_body_color", json_member::IntRule::Strict)) {
        buddy.characterBodyColor = *color;
    }
    // Clamped while still 64 bits wide, so the narrowing to int can't wrap: 7 becomes 2, -1
    // becomes 0, and a missing value counts as 0.
    buddy.voiceBubble = static_cast<int>(std::clamp<std::int64_t>(
        json_member::int64At(meta, "voice_bubble", json_member::IntRule::Truncate).value_or(0), 0, 2));
    return buddy;
}

OpenSession openFolder(const OpenSession&, const QString& projectId) {
    return Library{projectId};
}

OpenSession selectChat(const OpenSession&, LibraryChat chat) {
    return chat;
}

OpenSession startChat(const OpenSession& open, const QString& chatId, const QString& repoId) {
    const std::optional<QString> projectId = libraryOf(open);
    if (!projectId) {
        return open;
    }
    // The new chat can be written from the start: no read-only reason, and `reading` keeps its
    // default of false.
    return LibraryChat{*projectId, chatId, repoId, std::nullopt};
}

OpenSession openThread(const OpenSession&, Thread thread) {
    return thread;
}

OpenSession goHome(const OpenSession&) {
    return Home{};
}

OpenSession back(const OpenSession& open) {
    if (const auto* chat = std::get_if<LibraryChat>(&open)) {
        return Library{chat->projectId};
    }
    if (std::holds_alternative<Thread>(open)) {
        return Home{};
    }
    return open;
}

OpenSession deleteLibrary(const OpenSession& open, const QString& projectId) {
    // An empty optional never equals an id, so home and an open thread stay as they are.
    return libraryOf(open) == projectId ? OpenSession(Home{}) : open;
}

OpenSession deleteThread(const OpenSession& open, const QString& threadId) {
    const auto* thread = std::get_if<Thread>(&open);
    return thread && thread->threadId == threadId ? OpenSession(Home{}) : open;
}

}  // namespace chat_session
