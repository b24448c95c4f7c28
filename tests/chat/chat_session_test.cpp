// What the chat hub has open and the moves between home, a library, a library chat and a thread.

#include "chat/chat_session.h"

#include <functional>
#include <optional>

#include <QString>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_state.h"

namespace chat_session_test {

using namespace chat_session;

// The color, 4278190335, is above 2147483647, so it only survives in a field wider than a signed
// 32-bit integer. The voice bubble of 2 is the highest value that the clamp in the last test lets
// through.
const Buddy kPip{QStringLiteral("42"), QStringLiteral("Pip"), 4278190335, 2};
const OpenSession kHome = Home{};
const OpenSession kLibraryA = Library{"lib_a"};
const OpenSession kLibraryB = Library{"lib_b"};
const OpenSession kChatA = LibraryChat{"lib_a", "chat_1", "org/small", std::nullopt};
// Differs from kChatA in its chat id and in its last field. That last field being set is what
// makes a chat read-only: readOnlyChatOpen() is expected true for this value and false for kChatA.
const OpenSession kReadOnlyChatA = LibraryChat{"lib_a", "chat_2", "org/small", QStringLiteral("unreadable")};
const OpenSession kThreadT = Thread{"thread_t", "echo", "org/small", kPip};
// All four fields differ from kThreadT and the buddy is empty, so a move from one thread to the
// other that carried something over would not compare equal.
const OpenSession kThreadU = Thread{"thread_u", "roots", "org/other", {}};

// Each row applies one move to a place and compares the place it returns. The moves take the open
// place by const reference and return a new value, so rows can share the constants above without
// affecting one another.
TEST(ChatSession, EachMoveOpensWhatThePlaceTableSays) {
    using Move = std::function<OpenSession(const OpenSession&)>;
    const Move openFolderA = [](const OpenSession& open) { return openFolder(open, "lib_a"); };
    const Move openFolderB = [](const OpenSession& open) { return openFolder(open, "lib_b"); };
    // The constants are held as OpenSession, so std::get takes out the concrete type that the move
    // wants. It throws std::bad_variant_access if kChatA is ever changed to hold another kind of
    // place.
    const Move selectChatA = [](const OpenSession& open) { return selectChat(open, std::get<LibraryChat>(kChatA)); };
    // No library id is passed: startChat() has to take it from the open place. From kLibraryA or
    // kReadOnlyChatA that gives lib_a; home and a thread have none to give, so their rows expect
    // the place back unchanged.
    const Move startChat9 = [](const OpenSession& open) { return startChat(open, "chat_9", "org/new"); };
    const Move openThreadT = [](const OpenSession& open) { return openThread(open, std::get<Thread>(kThreadT)); };
    const Move openThreadU = [](const OpenSession& open) { return openThread(open, std::get<Thread>(kThreadU)); };
    const Move home = [](const OpenSession& open) { return goHome(open); };
    const Move leave = [](const OpenSession& open) { return back(open); };
    const Move deleteA = [](const OpenSession& open) { return deleteLibrary(open, "lib_a"); };
    const Move deleteT = [](const OpenSession& open) { return deleteThread(open, "thread_t"); };
    // The last field is empty even in the row that starts from kReadOnlyChatA, so the new chat
    // takes the library id from the place it came from but not the "unreadable" mark.
    const OpenSession newChat = LibraryChat{"lib_a", "chat_9", "org/new", std::nullopt};

    // A move that does not apply is written as a row whose "to" equals its "from", since the moves
    // have no separate way to report a refusal.
    struct Case {
        const char* name;
        OpenSession from;
        Move move;
        OpenSession to;
    };
    const Case cases[] = {
        {"home opens a library", kHome, openFolderA, kLibraryA},
        {"a library opens another", kLibraryA, openFolderB, kLibraryB},
        {"a chat returns to its library's folder", kChatA, openFolderA, kLibraryA},
        {"a thread opens a library from the side panel", kThreadT, openFolderA, kLibraryA},
        {"a library opens its chat", kLibraryA, selectChatA, kChatA},
        {"a chat opens another of its library", kReadOnlyChatA, selectChatA, kChatA},
        {"a new chat in the open library", kLibraryA, startChat9, newChat},
        {"a new chat beside an unreadable one is writable", kReadOnlyChatA, startChat9, newChat},
        {"no new chat at home", kHome, startChat9, kHome},
        {"no new chat in a thread", kThreadT, startChat9, kThreadT},
        {"home opens a thread", kHome, openThreadT, kThreadT},
        {"a library chat opens a thread", kChatA, openThreadT, kThreadT},
        {"a thread opens another, without the first one's buddy", kThreadT, openThreadU, kThreadU},
        {"home from a library", kLibraryA, home, kHome},
        {"home from a library chat", kChatA, home, kHome},
        {"home from a thread", kThreadT, home, kHome},
        {"back from a library chat shows its library", kChatA, leave, kLibraryA},
        {"back from a thread shows home", kThreadT, leave, kHome},
        {"back in a folder leaves it open", kLibraryA, leave, kLibraryA},
        {"back at home stays home", kHome, leave, kHome},
        {"deleting the open library", kLibraryA, deleteA, kHome},
        {"deleting the library of the open chat", kChatA, deleteA, kHome},
        {"deleting another library", kLibraryB, deleteA, kLibraryB},
        {"deleting a library while a thread is open", kThreadT, deleteA, kThreadT},
        {"deleting the open thread", kThreadT, deleteT, kHome},
        {"deleting another thread", kThreadU, deleteT, kThreadU},
        {"deleting a thread while a chat is open", kChatA, deleteT, kChatA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed EXPECT_TRUE prints only true or false, so the row name in the trace is what
        // tells which move went wrong.
        EXPECT_TRUE(c.move(c.from) == c.to);
    }
}

// Only state.open is set, and every accessor must work out its answer from it. A new kind of place
// therefore needs a row here with all of its derived values.
TEST(ChatSession, TheStateReadsWhatIsOpenFromOneValue) {
    struct Case {
        const char* name;
        OpenSession open;
        std::optional<QString> projectId;
        std::optional<QString> chatId;
        std::optional<QString> threadId;
        std::optional<QString> repoId;
        // Having a chat id is not enough to be in a chat. The chat_3 row has library and chat ids
        // but no model, and expects false; kChatA, with "org/small", expects true.
        bool inChat;
        bool inZarnikChat;
        bool readOnly;
    };
    const Case cases[] = {
        {"home", kHome, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false, false},
        {"library", kLibraryA, "lib_a", std::nullopt, std::nullopt, std::nullopt, false, false, false},
        {"library chat", kChatA, "lib_a", "chat_1", std::nullopt, "org/small", true, false, false},
        {"unreadable chat", kReadOnlyChatA, "lib_a", "chat_2", std::nullopt, "org/small", true, false, true},
        {"a chat without a model is not in a chat", LibraryChat{"lib_a", "chat_3", std::nullopt, std::nullopt}, "lib_a",
         "chat_3", std::nullopt, std::nullopt, false, false, false},
        {"thread", kThreadT, std::nullopt, std::nullopt, "thread_t", "org/small", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each row keeps a value read for one place from showing up in the next.
        AIChatState state;
        state.open = c.open;
        EXPECT_EQ(state.projectId(), c.projectId);
        EXPECT_EQ(state.chatId(), c.chatId);
        EXPECT_EQ(state.threadId(), c.threadId);
        EXPECT_EQ(state.repoId(), c.repoId);
        EXPECT_EQ(state.inChat(), c.inChat);
        EXPECT_EQ(state.inZarnikChat(), c.inZarnikChat);
        EXPECT_EQ(state.readOnlyChatOpen(), c.readOnly);
        // Both sides are booleans, so this checks two things: the thread row must yield kPip, and
        // the other rows must yield something that does not equal it.
        EXPECT_EQ(state.buddy() == kPip, c.open == kThreadT) << "only the open thread has a buddy";
    }
}

TEST(ChatSession, BuddyFieldsAreReadLenientlyAndTheVoiceBubbleIsClamped) {
    // The id is text although it holds only digits, and it stays text. The bubble of 7 lies
    // outside the accepted range and comes back as 2, while the color, again too large for a
    // signed 32-bit integer, must come back exact.
    const chat_session::Buddy buddy = chat_session::buddyFromMeta(KessalJson{{"character_id", "1700"},
                                                                             {"character_name", "Pip"},
                                                                             {"character_body_color", 4285774066LL},
                                                                             {"voice_bubble", 7}});
    EXPECT_EQ(buddy.characterId, std::optional<QString>("1700"));
    EXPECT_EQ(buddy.characterName, std::optional<QString>("Pip"));
    EXPECT_EQ(buddy.characterBodyColor, std::optional<std::int64_t>(4285774066LL));
    EXPECT_EQ(buddy.voiceBubble, 2);

    // Values of the wrong kind are dropped, not converted. The string "2" gives a bubble of 0, not
    // 2, and the number 5 does not become a name. The missing character_id ends up unset, just
    // like the fields with a wrong kind, and none of this throws.
    const chat_session::Buddy wrongKinds = chat_session::buddyFromMeta(
        KessalJson{{"character_name", 5}, {"character_body_color", "blue"}, {"voice_bubble", "2"}});
    EXPECT_FALSE(wrongKinds.characterId.has_value());
    EXPECT_FALSE(wrongKinds.characterName.has_value());
    EXPECT_FALSE(wrongKinds.characterBodyColor.has_value());
    EXPECT_EQ(wrongKinds.voiceBubble, 0);
}
}  // namespace chat_session_test
