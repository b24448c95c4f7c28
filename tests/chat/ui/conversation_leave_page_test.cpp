// Leaving a conversation on the page as composed: its save is written on the page's own background runner while
// the window goes on taking input, and the leave completes once the save is written. A save that fails for real
// keeps the user where they were, with its failure shown.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <source_location>
#include <string>
#include <thread>

#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/chat_background_runner.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/conversation_view.h"
#include "chat_page_fixture.h"
#include "engine/kessal_engine.h"
#include "support/disk_faults.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/wait_until.h"
#include "widgets/chat_input_field.h"

namespace conversation_leave_page_test {

enum class Kind { thread, libraryChat };

struct LeaveCase {
    const char* name;
    Kind kind;
};

void PrintTo(const LeaveCase& row, std::ostream* out) {
    *out << row.name;
}

KessalJson someTurns() {
    KessalJson turns = KessalJson::array();
    for (int i = 0; i < 20; ++i) {
        turns.push_back({{"user", "Question " + std::to_string(i)},
                         {"assistant", "Answer " + std::to_string(i) + " " + std::string(20'000, 'a')}});
    }
    return turns;
}

// A conversation of the small model opened on the page, with its own poll and background runner.
class ConversationLeavePageTest : public ChatPageTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    void SetUp() override {
        ChatPageTest::SetUp();
        // A model that runs already.
        ASSERT_EQ(
            standin::control(KessalJson{
                {"reply", {{"KessalAIChatGetStatusJSON", KessalJson{{"loaded", true}, {"repo_id", kModel}}.dump()}}}}
                                 .dump()),
            0);
        KessalEngine& engine = KessalEngine::instance();
        engine.setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        m_turns = someTurns();
        if (GetParam().kind == Kind::thread) {
            AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(kModel), "Moth notes", m_turns, nullptr, {});
            m_file = AIZarnikThreadStorage::threadFile("thread_1");
        } else {
            m_library = QString::fromStdString(engine.ragCreateProject("Notes"));
            ASSERT_FALSE(m_library.isEmpty());
            AIProjectStorage::saveChat("chat_1", m_library, QString(kModel), QStringLiteral("Small"), m_turns, nullptr);
            m_file = AIProjectStorage::chatFile(m_library, "chat_1");
        }
    }
    void TearDown() override {
        m_released->store(true);
        ChatPageTest::TearDown();
        standin::reset();
    }

    // Opened from where the user finds it (the home's threads, the library's chats), read and shown.
    void openConversation(AIChatPage& chat) {
        AIChatController& controller = chat.controller();
        if (GetParam().kind == Kind::thread) {
            controller.refreshAll();
            ASSERT_TRUE(waitFor([&] { return !controller.state().threads.empty(); }));
            chat.navigation().openZarnikThread(controller.state().threads.front());
        } else {
            chat.navigation().openFolder(m_library);
            ASSERT_TRUE(waitFor([&] { return !controller.state().projectChats.empty(); }));
            chat.navigation().selectChat(controller.state().projectChats.front());
        }
        ASSERT_TRUE(waitFor([&] {
            return controller.state().inChat() && !controller.state().conversationReading() &&
                   !controller.actionRunning() && controller.state().turns == m_turns;
        }));
        settle();
    }
    // A turn the file does not hold yet; the conversation's turns with it.
    static KessalJson addUnsavedTurn(AIChatController& chat) {
        chat.setStateForTesting([](AIChatState& state) {
            state.turns.push_back({{"user", "unsaved"}, {"assistant", "reply"}});
        });
        return chat.state().turns;
    }
    // The page's background runner takes no job until released (or the test ends).
    void holdTheRunner(AIChatController& chat) {
        m_held->store(false);
        chat.services().runInBackground([released = m_released, held = m_held] {
            while (!released->load() && !held->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void releaseTheRunner() { m_held->store(true); }
    static void clickBack(AIChatPage& chat) {
        QToolButton* back = nullptr;
        for (QToolButton* button : chat.findChildren<QToolButton*>()) {
            if (button->accessibleName() == QStringLiteral("Back") && button->isVisible()) {
                back = button;
            }
        }
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(back, Qt::LeftButton);
    }
    static ChatInputField* field(AIChatPage& chat) {
        auto* view = chat.findChild<ConversationView*>();
        return view != nullptr ? view->field() : nullptr;
    }
    KessalJson storedTurns() const {
        const KessalJson stored = kessal_json::parseOrDiscarded(TempSaveFolder::readText(m_file));
        return stored.is_object() ? stored.value("turns", KessalJson()) : KessalJson();
    }
    // Where the first leave goes: home from a thread, the library's folder from its chat.
    bool leftOnce(const AIChatController& chat) const {
        const AIChatState& state = chat.state();
        return !state.inChat() &&
               (GetParam().kind == Kind::thread ? !state.projectId() : state.projectId() == m_library);
    }

    KessalJson m_turns;
    QString m_library;
    QString m_file;
    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_held = std::make_shared<std::atomic<bool>>(false);
};

// Back pressed twice while the save is held: the window goes on taking input, the conversation stays until its
// file is written, then the two leaves go on in order, the file holding the conversation as it was left.
TEST_P(ConversationLeavePageTest, ALeaveWaitsForItsSaveOnTheRunnerAndTheNextOneGoesAfterIt) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openConversation(*page));
    const KessalJson left = addUnsavedTurn(chat);
    const QByteArray before = TempSaveFolder::readText(m_file);
    holdTheRunner(chat);

    ASSERT_NO_FATAL_FAILURE(clickBack(*page));
    settle();
    EXPECT_EQ(TempSaveFolder::readText(m_file), before) << "the save was written on the UI thread";
    EXPECT_TRUE(chat.actionRunning());
    ASSERT_TRUE(chat.state().inChat()) << "the leave went on before its save was written";
    ASSERT_NE(field(*page), nullptr);
    QTest::keyClicks(field(*page), QStringLiteral("draft"));
    EXPECT_EQ(field(*page)->toPlainText(), QStringLiteral("draft"));
    ASSERT_NO_FATAL_FAILURE(clickBack(*page));
    settle();
    ASSERT_TRUE(chat.state().inChat());

    releaseTheRunner();
    const QPointer<AIChatPage> open(page);
    if (GetParam().kind == Kind::thread) {
        // Back at home with no library open closes the page.
        ASSERT_TRUE(waitFor([&] { return open.isNull(); }));
    } else {
        ASSERT_TRUE(waitFor([&] { return !chat.actionRunning() && !chat.state().projectId(); }));
    }
    EXPECT_EQ(storedTurns(), left);
}

// A message sent while the leave's save is held (here refused by the engine, its turn kept) changes the
// conversation after the save's copy was taken: it is written again before the leave goes on, so the file holds the
// conversation as it was left.
TEST_P(ConversationLeavePageTest, AMessageSentWhileTheLeaveSavesIsInTheFileItLeaves) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openConversation(*page));
    holdTheRunner(chat);
    ASSERT_NO_FATAL_FAILURE(clickBack(*page));
    settle();
    ASSERT_TRUE(chat.state().inChat());
    ASSERT_NE(field(*page), nullptr);
    field(*page)->setFocus();
    QTest::keyClicks(field(*page), QStringLiteral("Hello"));
    QTest::keyClick(field(*page), Qt::Key_Return);
    ASSERT_EQ(chat.state().turns.size(), m_turns.size() + 1);
    EXPECT_EQ(chat.state().turns.back().value("user", ""), "Hello");
    ASSERT_FALSE(chat.state().replyRunning());
    const KessalJson left = chat.state().turns;

    releaseTheRunner();
    ASSERT_TRUE(waitFor([&] { return leftOnce(chat) && !chat.actionRunning(); }));
    EXPECT_EQ(storedTurns(), left);
}

// A write that really fails (the file may not grow past its old size) keeps the user in the conversation with the
// failure shown, and the old file whole; once it can be written, the same leave goes through.
TEST_P(ConversationLeavePageTest, ASaveThatFailsKeepsTheUserInTheConversationWithItsFailureShown) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openConversation(*page));
    const KessalJson left = addUnsavedTurn(chat);
    const QByteArray before = TempSaveFolder::readText(m_file);
    {
        const disk_faults::FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        ASSERT_TRUE(limit.held());
        ASSERT_NO_FATAL_FAILURE(clickBack(*page));
        ASSERT_TRUE(waitFor([&] { return !chat.actionRunning(); }));
    }
    EXPECT_TRUE(noticeIsError());
    EXPECT_TRUE(notice().contains(QStringLiteral("File too large"))) << notice().toStdString();
    ASSERT_TRUE(chat.state().inChat()) << "the leave went on past a failed save";
    EXPECT_EQ(chat.state().turns, left);
    EXPECT_EQ(TempSaveFolder::readText(m_file), before);

    ASSERT_NO_FATAL_FAILURE(clickBack(*page));
    ASSERT_TRUE(waitFor([&] { return leftOnce(chat) && !chat.actionRunning(); }));
    EXPECT_EQ(storedTurns(), left);
}

// The page closed while the leave's save is held: the save is written all the same, and what it hands back finds
// the page gone.
TEST_P(ConversationLeavePageTest, APageClosedDuringTheLeavesSaveStillHasItWritten) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(openConversation(*page));
    const KessalJson left = addUnsavedTurn(chat);
    holdTheRunner(chat);
    ASSERT_NO_FATAL_FAILURE(clickBack(*page));
    settle();
    ASSERT_TRUE(chat.state().inChat());

    const QPointer<AIChatPage> closing(page);
    ASSERT_TRUE(navigator->popRouteOf(page));
    ASSERT_TRUE(waitFor([&closing] { return closing.isNull(); }));
    releaseTheRunner();
    ChatBackgroundRunner::waitForLeftWorkers();
    settle();
    EXPECT_EQ(storedTurns(), left);
}

INSTANTIATE_TEST_SUITE_P(Files, ConversationLeavePageTest,
                         ::testing::Values(LeaveCase{"Thread", Kind::thread},
                                           LeaveCase{"LibraryChat", Kind::libraryChat}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace conversation_leave_page_test
