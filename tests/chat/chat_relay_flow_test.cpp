/*
 * Takes a thread and a library chat, each stored with an ordinary turn and a relayed one, through
 * the same course: open, reply, go home, open again, reply again. After each reply the turns in
 * the controller's state are counted and compared with those in the conversation's file. A relayed
 * turn that is dropped, doubled or saved differently from what is shown therefore fails right
 * after the reply that caused it.
 */
#include <functional>
#include <string>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "base/json_member.h"
#include "chat/chat_turn.h"
#include "chat_actions_fixture.h"

namespace chat_relay_flow_test {

// A conversation that holds a turn relayed by a mesh peer, opened through the navigation, replied to, left and
// opened again.
class ChatRelayFlowTest : public ChatActionsTest {
protected:
    static KessalJson relayedTurn() {
        return ChatTurn::relayed(QStringLiteral("sim-desk"), QStringLiteral("Nerd Face"),
                                 QStringLiteral("nerd_face.png"), false, QStringLiteral("Hello from the desk."))
            .toJson();
    }
    static int relayedCount(const KessalJson& turns) {
        int count = 0;
        for (const KessalJson& turn : turns) {
            // The object check has to come first, because value() throws on JSON that is not an
            // object. A turn without the key counts as not relayed.
            count += turn.is_object() && turn.value("remote", false) ? 1 : 0;
        }
        return count;
    }
    bool tickUntil(const std::function<bool()>& condition) {
        return waitUntil([&] {
            chat().pollTick();
            return condition();
        });
    }
    // Waits for the open chat's model to be loaded, then sends and waits for the reply to end.
    void reply(const QString& text) {
        ASSERT_TRUE(tickUntil([this] {
            return json_member::boolAt(chat().state().status, "loaded").value_or(false) && !chat().state().busy();
        }));
        ASSERT_TRUE(settle(chat().sendWithText(text)));
        // The send's future and the busy flag are waited for separately, so the turns are compared
        // only when both say the reply is over.
        ASSERT_TRUE(tickUntil([this] { return !chat().state().busy(); }));
        QCoreApplication::processEvents();
    }
    // The page's turns and the file's, each with one relayed turn.
    void expectOneRelay(const QString& file, std::size_t turnCount) {
        const KessalJson& shown = chat().state().turns;
        EXPECT_EQ(shown.size(), turnCount);
        EXPECT_EQ(relayedCount(shown), 1);
        EXPECT_EQ(readJson(file)["turns"], shown);
    }
};

TEST_F(ChatRelayFlowTest, ARelayedTurnInAThreadStaysOneThroughRepliesAndAReopening) {
    bootWithModel();
    const AIZarnikThreadSummary thread =
        makeThread("thread_1", "spark", KessalJson::array({turn("hi", "hello"), relayedTurn()}));
    const QString file = AIZarnikThreadStorage::threadFile("thread_1");

    openThread(thread);
    ASSERT_NO_FATAL_FAILURE(reply(QStringLiteral("first")));
    // Two stored turns and one reply make 3; the reply after the reopening makes 4.
    expectOneRelay(file, 3);

    ASSERT_TRUE(settle(nav().goHome()));
    openThread(thread);
    ASSERT_NO_FATAL_FAILURE(reply(QStringLiteral("second")));
    expectOneRelay(file, 4);
    // The count alone would miss a changed field, so the whole turn is compared, still at index 1
    // behind the "hi" turn.
    EXPECT_EQ(chat().state().turns[1], relayedTurn());
}

TEST_F(ChatRelayFlowTest, ARelayedTurnInALibraryChatStaysOneThroughRepliesAndAReopening) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary summary =
        makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello"), relayedTurn()}));
    const QString file = AIProjectStorage::chatFile(library, "chat_1");

    openChat(summary);
    ASSERT_NO_FATAL_FAILURE(reply(QStringLiteral("first")));
    expectOneRelay(file, 3);

    ASSERT_TRUE(settle(nav().goHome()));
    openChat(summary);
    ASSERT_NO_FATAL_FAILURE(reply(QStringLiteral("second")));
    expectOneRelay(file, 4);
    EXPECT_EQ(chat().state().turns[1], relayedTurn());
}

}  // namespace chat_relay_flow_test
