#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QFile>
#include <QPointer>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/qwen_thinking.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/conversation_view.h"
#include "chat_page_fixture.h"
#include "engine/kessal_engine.h"
#include "models/ai_task_record.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "widgets/chat_input_field.h"

namespace chat_reply_page_test {

// The page as composed, with its real poll and its own background runner, and a reply whose end the test holds.
class ChatReplyPageTest : public ChatPageTest {
protected:
    void TearDown() override {
        m_released->store(true);
        ChatPageTest::TearDown();
        standin::reset();
    }

    static void force(const char* exportName, const KessalJson& reply) {
        ASSERT_EQ(standin::control(KessalJson{{"reply", {{exportName, reply.dump()}}}}.dump()), 0) << exportName;
    }
    // The engine reports a loaded model and starts nothing on a generate call: the test forces its records.
    static void modelLoadedAndRecordsForced() {
        ASSERT_EQ(standin::control(R"({"reply": {"KessalAIChatGetStatusJSON": "{\"loaded\": true}"},)"
                                   R"( "fail": {"KessalAIChatGenerate": {"status": 0}}})"),
                  0);
    }
    // The page's background runner takes no job until released (or until `until` holds): the end of a reply
    // waits behind it.
    void holdTheRunner(AIChatController& chat, std::function<bool()> until = {}) {
        chat.services().runInBackground([released = m_released, until = std::move(until)] {
            while (!released->load() && !(until && until())) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void releaseTheRunner() { m_released->store(true); }

    // The thread, opened from the home's list, on the model.
    void openThreadOn(AIChatPage& chat, const char* repoId, const KessalJson& turns) {
        AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(repoId), "Moth notes", turns, nullptr, {});
        chat.controller().refreshAll();
        ASSERT_TRUE(waitFor([&] { return !chat.controller().state().threads.empty(); }));
        chat.navigation().openZarnikThread(chat.controller().state().threads.front());
        ASSERT_TRUE(waitFor([&] {
            return chat.controller().state().inZarnikChat() && !chat.controller().state().conversationReading();
        }));
        settle();
    }
    // The message typed into the field and sent with Enter, through the window.
    void typeAndSend(AIChatPage& chat, const QString& text) {
        ASSERT_TRUE(waitFor([&] {
            auto* view = chat.findChild<ConversationView*>();
            return view != nullptr && view->field()->isEnabled();
        }));
        ChatInputField* field = chat.findChild<ConversationView*>()->field();
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static KessalJson storedThread() {
        return kessal_json::parseOrDiscarded(TempSaveFolder::readText(AIZarnikThreadStorage::threadFile("thread_1")));
    }

    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
};

// A leave pressed as soon as the reply shows, while its end is still being worked out: the reply is kept whole
// with its reactions, in the page and in the thread's file.
TEST_F(ChatReplyPageTest, ALeaveRightAfterAReplyInALargeThreadKeepsTheWholeReplyWithItsReactions) {
    KessalJson earlier = KessalJson::array();
    for (int i = 0; i < 2'000; ++i) {
        earlier.push_back({{"user", "Question " + std::to_string(i)}, {"assistant", std::string(200, 'a')}});
    }
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openThreadOn(*page, kModel, earlier));
    ASSERT_NO_FATAL_FAILURE(modelLoadedAndRecordsForced());
    ASSERT_NO_FATAL_FAILURE(typeAndSend(*page, QStringLiteral("Tell me a story.")));
    ASSERT_TRUE(waitFor([&] { return chat.state().turns.size() == earlier.size() + 1; }));
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    const std::string streamed = "A moth flew to the moon one night.";
    const std::string reply = streamed + " It found the light it wanted and stayed there for good.";
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"phase", "decode"}, {"detail", ""}, {"text", streamed}});
    ASSERT_TRUE(waitFor([&] { return chat.state().turns.back().value("assistant", "") == streamed; }));

    // The reply ends; its end waits behind the held runner.
    holdTheRunner(chat);
    KessalJson history = earlier;
    history.push_back({{"user", "Tell me a story."}, {"assistant", reply}});
    force("KessalAIChatGetHistoryJSON", history);
    force("KessalAIChatGetStreamJSON", {{"seq", 2}, {"phase", "decode"}, {"detail", ""}, {"text", reply}});
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    // Both the poll and the send road's wait have read the idle task (the wait steps every 50 ms, the poll every
    // 60 ms), so both saw the reply end.
    ASSERT_TRUE(waitFor([&] { return aiTaskPhase(chat.state().task) == "idle"; }));
    const int reads = standin::callCount("KessalAIGetTaskJSON");
    ASSERT_TRUE(waitFor([&] { return standin::callCount("KessalAIGetTaskJSON") >= reads + 4; }));

    page->navigation().goHome();
    settle();
    EXPECT_TRUE(chat.state().inZarnikChat()) << "no leave while the reply's end is saved";
    releaseTheRunner();
    ASSERT_TRUE(waitFor([&] { return !chat.state().busy(); }));
    page->navigation().goHome();
    ASSERT_TRUE(waitFor([&] { return !chat.state().inChat(); }));

    const KessalJson stored = storedThread();
    ASSERT_TRUE(stored.is_object());
    ASSERT_EQ(stored["turns"].size(), earlier.size() + 1);
    const KessalJson& last = stored["turns"].back();
    EXPECT_EQ(last.value("assistant", ""), reply);
    ASSERT_TRUE(last.contains("reactions")) << last.dump();
    EXPECT_EQ(last["reactions"].size(), 2u) << "one for each sentence of the whole reply";
}

// A reply of the multiplex host this device is a client of is in the thread's file when it ends, not only when
// the page closes.
TEST_F(ChatReplyPageTest, ADozeLinkReplyIsInTheThreadsFileWhenItEnds) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openThreadOn(*page, kModel, KessalJson::array()));
    ASSERT_EQ(KessalEngine::instance().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    ASSERT_TRUE(waitFor([&] { return chat.state().plexClientConnected; }));
    // On the still clock the host's reply runs until the clock is moved past its end.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    ASSERT_NO_FATAL_FAILURE(typeAndSend(*page, QStringLiteral("Hello host")));
    ASSERT_TRUE(chat.state().busy());
    ASSERT_EQ(standin::control(R"({"advance_ms": 60000})"), 0);
    ASSERT_TRUE(waitFor([&] { return !chat.state().busy(); }));

    ASSERT_EQ(chat.state().turns.size(), 1u);
    const std::string reply = chat.state().turns[0].value("assistant", "");
    EXPECT_FALSE(reply.empty());
    const KessalJson stored = storedThread();
    ASSERT_TRUE(stored.is_object());
    ASSERT_EQ(stored["turns"].size(), 1u) << stored.dump();
    EXPECT_EQ(stored["turns"][0].value("user", ""), "Hello host");
    EXPECT_EQ(stored["turns"][0].value("assistant", ""), reply);
}

// A Qwen reply that ended while its end was still being worked out when the page closed: the close stores it
// the way a finished reply is stored, its thinking apart, no thinking mark in its answer.
TEST_F(ChatReplyPageTest, ClosingBeforeAQwenRepliesEndIsWorkedOutStoresItSplitIntoThinkingAndAnswer) {
    static constexpr const char* kQwen = "Qwen/Qwen3-0.6B";
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openThreadOn(*page, kQwen, KessalJson::array()));
    ASSERT_NO_FATAL_FAILURE(modelLoadedAndRecordsForced());
    const QByteArray before = TempSaveFolder::readText(AIZarnikThreadStorage::threadFile("thread_1"));
    // The runner takes nothing until the close has written the thread.
    holdTheRunner(chat, [file = AIZarnikThreadStorage::threadFile("thread_1"), before] {
        QFile stored(file);
        return stored.open(QIODevice::ReadOnly) && stored.readAll() != before;
    });
    const std::string raw = "<|think|>The user wants a moth.<|/think|>A moth flew to the moon.";
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"phase", "decode"}, {"detail", ""}, {"text", raw}});
    force("KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", "Tell me a story."}, {"assistant", raw}}}));
    // The reply is over before the wait's first step sees it run.
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    ASSERT_NO_FATAL_FAILURE(typeAndSend(*page, QStringLiteral("Tell me a story.")));
    // The poll and the wait have both seen it end (each reads the stream record there).
    ASSERT_TRUE(waitFor([&] { return standin::callCount("KessalAIChatGetStreamJSON") >= 2; }));
    settle();

    const QPointer<AIChatPage> closing(page);
    ASSERT_TRUE(navigator->popRouteOf(page));
    ASSERT_TRUE(waitFor([&closing] { return closing.isNull(); }));
    const KessalJson stored = storedThread();
    ASSERT_TRUE(stored.is_object());
    ASSERT_EQ(stored["turns"].size(), 1u) << stored.dump();
    const KessalJson& turn = stored["turns"][0];
    const QString answer = QString::fromStdString(turn.value("assistant", ""));
    EXPECT_FALSE(answer.contains(QwenThinkingParser::open)) << answer.toStdString();
    EXPECT_FALSE(answer.contains(QwenThinkingParser::close)) << answer.toStdString();
    EXPECT_EQ(answer, QStringLiteral("A moth flew to the moon."));
    EXPECT_EQ(turn.value("thinking", ""), "The user wants a moth.");
    EXPECT_EQ(turn.value("assistant_raw", ""), raw);
}

// The thread's file turned into something that cannot be read (here a FIFO) under the open thread: the leave's
// save stops and says so, and the FIFO is not written over.
TEST_F(ChatReplyPageTest, ASaveOverAThreadFileThatCannotBeReadStopsAndIsSaid) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openThreadOn(*page, kModel, KessalJson::array({{{"user", "Hi"}, {"assistant", "Hello"}}})));
    const QString file = AIZarnikThreadStorage::threadFile("thread_1");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);

    page->navigation().goHome();
    ASSERT_TRUE(waitFor([&] { return !chat.actionRunning(); }));
    EXPECT_TRUE(chat.state().inZarnikChat()) << "the leave stopped at its save";
    EXPECT_TRUE(noticeIsError());
    EXPECT_TRUE(notice().contains(QStringLiteral("Cannot read"))) << notice().toStdString();
    struct stat after {};
    ASSERT_EQ(::lstat(file.toLocal8Bit().constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the file that could not be read is not written over";
    ASSERT_TRUE(QFile::remove(file));
}

}  // namespace chat_reply_page_test
