#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <thread>
#include <utility>

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/save_folder_files.h"
#include "app/zozizadivo_storage.h"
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
#include "engine/kessal_reply.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/wait_until.h"
#include "widgets/chat_input_field.h"

namespace conversation_read_page_test {

enum class Kind { thread, libraryChat };

struct ReadCase {
    const char* name;
    Kind kind;
};

void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

// About 10 MB of turns, as a long conversation of long replies grows.
KessalJson largeTurns() {
    KessalJson turns = KessalJson::array();
    for (int i = 0; i < 100; ++i) {
        turns.push_back({{"user", "Question " + std::to_string(i)},
                         {"assistant", "Answer " + std::to_string(i) + " " + std::string(100'000, 'a')}});
    }
    return turns;
}

// The disk, whose read of one file, once begun, waits until released (or a minute is over, so that a close that
// waits for it fails instead of hanging) and then reads the file.
class HeldRead : public SaveFolderFiles {
public:
    explicit HeldRead(QString path) : m_path(std::move(path)) {}

    Read read(const QString& path, qint64 maxBytes = kNoLimit) const override {
        if (path != m_path) {
            return SaveFolderFiles::read(path, maxBytes);
        }
        m_began->store(true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!m_released->load() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Read read = SaveFolderFiles::read(path, maxBytes);
        m_readBytes->store(read.bytes ? read.bytes->size() : -1);
        return read;
    }
    bool began() const { return m_began->load(); }
    // The bytes the read gave, once it returned; none before.
    std::optional<qint64> readBytes() const {
        const qint64 bytes = m_readBytes->load();
        return bytes == kNotYet ? std::nullopt : std::optional<qint64>(bytes);
    }
    void release() { m_released->store(true); }

private:
    static constexpr qint64 kNotYet = -2;
    QString m_path;
    std::shared_ptr<std::atomic<bool>> m_began = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<qint64>> m_readBytes = std::make_shared<std::atomic<qint64>>(kNotYet);
};

// The page as composed with its own background runner, opening a conversation whose file is 10 MB.
class ConversationReadPageTest : public ChatPageTest, public ::testing::WithParamInterface<ReadCase> {
protected:
    void SetUp() override {
        ChatPageTest::SetUp();
        // A model that runs already: the field would take messages but for the read.
        ASSERT_EQ(
            standin::control(KessalJson{
                {"reply", {{"KessalAIChatGetStatusJSON", KessalJson{{"loaded", true}, {"repo_id", kModel}}.dump()}}},
                {"fail", {{"KessalAIChatGenerate", {{"status", 0}}}}}}
                                 .dump()),
            0);
        KessalEngine& engine = KessalEngine::instance();
        engine.setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        m_turns = largeTurns();
        if (GetParam().kind == Kind::thread) {
            AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(kModel), "Moth notes", m_turns, nullptr, {});
            m_file = AIZarnikThreadStorage::threadFile("thread_1");
        } else {
            m_library = QString::fromStdString(engine.ragCreateProject("Notes"));
            ASSERT_FALSE(m_library.isEmpty());
            AIProjectStorage::saveChat("chat_1", m_library, QString(kModel), QStringLiteral("Small"), m_turns, nullptr);
            m_file = AIProjectStorage::chatFile(m_library, "chat_1");
        }
        m_stored = TempSaveFolder::readText(m_file);
        ASSERT_GT(m_stored.size(), 10'000'000);
    }
    void TearDown() override {
        m_released->store(true);
        ChatPageTest::TearDown();
        standin::reset();
    }

    // The conversation listed where the user finds it (the home's threads, the library's chats).
    void list(AIChatPage& chat) {
        AIChatController& controller = chat.controller();
        if (GetParam().kind == Kind::thread) {
            controller.refreshAll();
            ASSERT_TRUE(waitLong([&] { return !controller.state().threads.empty(); }));
        } else {
            chat.navigation().openFolder(m_library);
            ASSERT_TRUE(waitLong([&] { return !controller.state().projectChats.empty(); }));
        }
        ASSERT_TRUE(waitLong([&] { return !controller.actionRunning(); }));
    }
    // Opened as the user opens it; returns at once, while its file is read.
    void openListed(AIChatPage& chat) {
        AIChatController& controller = chat.controller();
        if (GetParam().kind == Kind::thread) {
            chat.navigation().openZarnikThread(controller.state().threads.front());
        } else {
            chat.navigation().selectChat(controller.state().projectChats.front());
        }
    }
    // The page's background runner takes no job until `until` holds (or the test ends).
    void holdTheRunner(AIChatController& chat, std::function<bool()> until) {
        chat.services().runInBackground([released = m_released, until = std::move(until)] {
            while (!released->load() && !until()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    static ConversationView* view(AIChatPage& chat) { return chat.findChild<ConversationView*>(); }
    // Reading, showing and saving 10 MB under the sanitizers on a loaded machine takes a while.
    static bool waitLong(const std::function<bool()>& condition,
                         const std::source_location where = std::source_location::current()) {
        return support::waitUntil(condition, 4 * support::kWaitLimitMs, where);
    }

    KessalJson m_turns;
    QString m_library;
    QString m_file;
    QByteArray m_stored;
    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
};

// While the file is read the conversation shows busy: no message goes out and no save writes over the file; the
// window goes on handling events; then the conversation shows whole, and the engine holds it as its history.
TEST_P(ConversationReadPageTest, AConversationIsBusyWhileItsFileIsReadAndShowsWholeAfter) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    chat.pollTick();
    // The read waits until a timer queued after the opening has fired.
    auto timerFired = std::make_shared<std::atomic<bool>>(false);
    ASSERT_NO_FATAL_FAILURE(list(*page));
    holdTheRunner(chat, [timerFired] { return timerFired->load(); });
    openListed(*page);

    ASSERT_TRUE(chat.state().conversationReading());
    EXPECT_TRUE(chat.state().inChat());
    EXPECT_TRUE(chat.state().turns.empty());
    ConversationView* shown = view(*page);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->field()->isEnabled());
    EXPECT_EQ(shown->field()->placeholderText(), QStringLiteral("Loading…"));

    const int generated = standin::callCount("KessalAIChatGenerate");
    chat.sendWithText(QStringLiteral("Hello"));
    QTest::keyClicks(shown->field(), QStringLiteral("Hello"));
    QTest::keyClick(shown->field(), Qt::Key_Return);
    EXPECT_TRUE(chat.state().turns.empty()) << "a send while the file is read is refused";
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), generated);
    chat.saveCurrentChat();
    EXPECT_EQ(TempSaveFolder::readText(m_file), m_stored) << "a save while the file is read writes nothing";

    bool readingWhenFired = false;
    QTimer::singleShot(0, page, [&] {
        readingWhenFired = chat.state().conversationReading();
        timerFired->store(true);
    });
    ASSERT_TRUE(waitLong([&] { return timerFired->load(); }));
    EXPECT_TRUE(readingWhenFired);

    ASSERT_TRUE(waitLong([&] { return !chat.state().conversationReading(); }));
    EXPECT_EQ(chat.state().turns, m_turns);
    EXPECT_EQ(KessalEngine::instance().aiChatHistory().json(), m_turns) << "the engine holds the same history";
    ASSERT_TRUE(waitLong([&] { return shown->field()->isEnabled(); }));
    EXPECT_EQ(TempSaveFolder::readText(m_file), m_stored);
}

// The same page, its leave and close (a suite of its own: each step reads or writes the 10 MB).
class ConversationReadExitTest : public ConversationReadPageTest {};

// A leave asked for while the file is read goes after the read and saves the conversation whole; a close while it
// is read writes nothing and leaves nothing to run on the closed page.
TEST_P(ConversationReadExitTest, ALeaveOrACloseWhileTheFileIsReadKeepsItWhole) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(list(*page));
    openListed(*page);
    ASSERT_TRUE(chat.state().conversationReading());
    page->navigation().goHome();
    ASSERT_TRUE(waitLong([&] { return !chat.state().inChat() && !chat.actionRunning(); }));
    const KessalJson left = kessal_json::parseOrDiscarded(TempSaveFolder::readText(m_file));
    ASSERT_TRUE(left.is_object());
    EXPECT_EQ(left["turns"], m_turns);
    m_stored = TempSaveFolder::readText(m_file);

    ASSERT_NO_FATAL_FAILURE(list(*page));
    openListed(*page);
    ASSERT_TRUE(chat.state().conversationReading());
    const QPointer<AIChatPage> closing(page);
    ASSERT_TRUE(navigator->popRouteOf(page));
    ASSERT_TRUE(waitLong([&closing] { return closing.isNull(); }));
    settle();
    EXPECT_EQ(TempSaveFolder::readText(m_file), m_stored);
}

// A close while the file is being read does not wait for the read: the page is gone while the read still runs on
// its worker; the read then ends there, what it read is dropped, and the file stays as it was.
TEST_P(ConversationReadExitTest, ACloseDuringTheReadDoesNotWaitForItAndDropsWhatItRead) {
    AIChatPage* page = openPage();
    AIChatController& chat = page->controller();
    ASSERT_NO_FATAL_FAILURE(list(*page));
    auto held = std::make_shared<HeldRead>(m_file);
    folder.useFiles(held);
    openListed(*page);
    ASSERT_TRUE(chat.state().conversationReading());
    ASSERT_TRUE(waitLong([&] { return held->began(); }));

    const QPointer<AIChatPage> closing(page);
    ASSERT_TRUE(navigator->popRouteOf(page));
    ASSERT_TRUE(waitLong([&closing] { return closing.isNull(); }));
    EXPECT_FALSE(held->readBytes().has_value()) << "the close waited for the read";

    held->release();
    ChatBackgroundRunner::waitForLeftWorkers();
    EXPECT_EQ(held->readBytes(), std::optional<qint64>(m_stored.size()));
    // What the read hands to the UI thread finds the page gone.
    settle();
    EXPECT_EQ(TempSaveFolder::readText(m_file), m_stored);
}

const auto kFiles = ::testing::Values(ReadCase{"Thread", Kind::thread}, ReadCase{"LibraryChat", Kind::libraryChat});
const auto kFileName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Files, ConversationReadPageTest, kFiles, kFileName);
INSTANTIATE_TEST_SUITE_P(Files, ConversationReadExitTest, kFiles, kFileName);

}  // namespace conversation_read_page_test
