/*
 * Exercises the chat controller's closing, action queue, titles and lookups. The closing tests
 * open a real thread or library chat, close it and compare the file on disk with the turns held in
 * memory, so the file is read only after the close that has to write it. The queue tests hold the
 * promises behind the actions and so decide when each one ends. The title and lookup tests need no
 * boot: they place a catalog and an open chat straight into the state and read the answers.
 */
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QPromise>

#include <gtest/gtest.h>

#include "chat_reply_fixture.h"

// The parameter picks the lane: true opens a thread, false a library chat. Each is saved to its
// own file.
class ChatClosingTest : public ChatReplyTest, public ::testing::WithParamInterface<bool> {};

// Calls close() on a controller that stays alive, so that what it does afterwards can be checked;
// closeChat() in the fixture destroys it instead.
TEST_P(ChatClosingTest, ClosingSavesTheOpenLibraryChatOrThreadAndThenShowsNothing) {
    const bool thread = GetParam();
    // A fatal assertion inside a helper only leaves that helper. The wrapper ends this test as
    // well, so it doesn't go on without an open chat.
    ASSERT_NO_FATAL_FAILURE(boot());
    if (thread) {
        ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    } else {
        ASSERT_NO_FATAL_FAILURE(openLibraryChat(kSmallModel));
    }
    // One ordinary turn and one relayed from another device, with null emoji fields and an empty
    // user text. The file must give back both turns equal to these, nulls included.
    const KessalJson conversation = KessalJson::array({{{"user", "Hi"}, {"assistant", "Hello."}},
                                                       {{"remote", true},
                                                        {"remote_device", "sim-desk"},
                                                        {"remote_emoji_name", nullptr},
                                                        {"remote_emoji_file", nullptr},
                                                        {"user", ""},
                                                        {"assistant", "A relayed reply."}}});
    chat().setStateForTesting([&](AIChatState& state) { state.turns = conversation; });
    chat().close();

    EXPECT_EQ(fileTurns(thread ? threadFile() : chatFile()), conversation);
    EXPECT_FALSE(chat().mounted());
    // After closing, a notice must not reach the screen and a state change must not take effect:
    // the turns emptied here have to read as the full conversation below.
    chat().snack(QStringLiteral("Too late"));
    chat().setStateForTesting([](AIChatState& state) { state.turns = KessalJson::array(); });
    EXPECT_TRUE(screen.notices.empty());
    EXPECT_EQ(turns(), conversation);
}

INSTANTIATE_TEST_SUITE_P(Lanes, ChatClosingTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Thread" : "LibraryChat"); });

class ChatActionQueueTest : public ChatReplyTest {};

// Each action logs its name when it starts, so the list shows the order and also what has not
// begun yet. The first two end only when the test finishes their promises; the third ends at once.
TEST_F(ChatActionQueueTest, ActionsRunOneAtATimeInOrderAndAFailedOneDoesNotStopTheRest) {
    std::vector<std::string> started;
    // A QPromise can be moved but not copied; sharing it lets the action return its future while
    // the test keeps the means to finish it.
    auto first = std::make_shared<QPromise<void>>();
    auto second = std::make_shared<QPromise<void>>();
    chat().runAction([&started, first] {
        started.push_back("first");
        first->start();
        return first->future();
    });
    chat().runAction([&started, second] {
        started.push_back("second");
        second->start();
        return second->future();
    });
    chat().runAction([&started] {
        started.push_back("third");
        return QtFuture::makeReadyFuture();
    });
    // Gives posted work a chance to run, so a second action started too early would show up in the
    // list.
    QCoreApplication::processEvents();
    EXPECT_EQ(started, std::vector<std::string>{"first"});
    EXPECT_TRUE(chat().actionRunning());

    first->finish();
    ASSERT_TRUE(waitUntil([&started] { return started.size() == 2; }));
    EXPECT_EQ(started.back(), "second");

    // The exception marks the future as failed and finish() ends it. The queue has to take that as
    // an ordinary end and go on to the third action.
    second->setException(std::make_exception_ptr(std::runtime_error("the dialog broke")));
    second->finish();
    ASSERT_TRUE(waitUntil([this] { return !chat().actionRunning(); }));
    EXPECT_EQ(started, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ChatActionQueueTest, AnActionWhoseFutureIsCancelledDoesNotStopTheRest) {
    std::vector<std::string> started;
    // The action reads this pointer by reference, so it has to have run before the reset below
    // empties it.
    auto abandoned = std::make_unique<QPromise<void>>();
    chat().runAction([&started, &abandoned] {
        started.push_back("abandoned");
        abandoned->start();
        return abandoned->future();
    });
    chat().runAction([&started] {
        started.push_back("next");
        return QtFuture::makeReadyFuture();
    });
    // Destroying a started but unfinished QPromise cancels its future and finishes it, so this
    // action ends with neither a result nor an exception. A queue that continued only on those two
    // would stay stuck here.
    abandoned.reset();
    ASSERT_TRUE(waitUntil([this] { return !chat().actionRunning(); }));
    EXPECT_EQ(started, (std::vector<std::string>{"abandoned", "next"}));
}

struct ThreadTitleCase {
    const char* name;
    std::optional<QString> style;
    std::optional<QString> characterName;
    std::optional<QString> repoId;
    QString title;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's raw bytes.
void PrintTo(const ThreadTitleCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatThreadTitleTest : public ChatReplyTest, public ::testing::WithParamInterface<ThreadTitleCase> {};

// A named buddy leads the title, followed by the style, or by "Buddy" when there is none.
// Otherwise the style leads, with "Spark" for a missing or unknown one, followed by the model's
// title. Without a model the style stands alone, as in "Echo".
TEST_P(ChatThreadTitleTest, AThreadIsTitledByItsBuddyOrItsStyleAndModel) {
    const ThreadTitleCase& row = GetParam();
    chat().setStateForTesting([&row](AIChatState& state) {
        // One model has a title and one has none; "owner/gone" is in neither entry. The last two
        // kinds both show the bare repo id.
        state.catalog =
            KessalJson::array({{{"repo_id", "owner/small"}, {"title", "SmolLM2"}}, {{"repo_id", "owner/bare"}}});
        // The thread gets a buddy in each row and only the name varies, so an unset or empty name
        // must count as having no buddy.
        chat_session::Buddy buddy;
        buddy.characterName = row.characterName;
        state.open = chat_session::Thread{"thread_1", row.style, row.repoId, buddy};
    });
    EXPECT_EQ(chat().zarnikThreadTitle(), row.title);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ChatThreadTitleTest,
    ::testing::Values(
        ThreadTitleCase{"BuddyInAnEchoThread", "echo", "Pip", "owner/small", "Pip · Echo"},
        ThreadTitleCase{"BuddyWithoutAStyle", std::nullopt, "Pip", std::nullopt, "Pip · Buddy"},
        ThreadTitleCase{"RootsOnATitledModel", "roots", std::nullopt, "owner/small", "Roots · SmolLM2"},
        ThreadTitleCase{"AnUnknownStyleOnAnUntitledModel", "neon", QString(), "owner/bare", "Spark · owner/bare"},
        ThreadTitleCase{"AModelMissingFromTheCatalog", std::nullopt, std::nullopt, "owner/gone", "Spark · owner/gone"},
        ThreadTitleCase{"NoModel", "echo", std::nullopt, std::nullopt, "Echo"}),
    [](const auto& info) { return std::string(info.param.name); });

class ChatLookupTest : public ChatReplyTest {};

// An id that can't be resolved comes back as itself, and so does one whose catalog entry has no
// title; only a missing id gives no answer.
TEST_F(ChatLookupTest, LookupsFallBackToTheIdsTheyWereGiven) {
    chat().setStateForTesting([](AIChatState& state) {
        state.catalog =
            KessalJson::array({{{"repo_id", "owner/small"}, {"title", "SmolLM2"}, {"standalone_entity", true}},
                               {{"repo_id", "owner/raw"}, {"entity_exists", false}},
                               {{"repo_id", "owner/converted"}, {"entity_exists", true}}});
        AIProjectSummary project;
        project.id = QStringLiteral("lib_1");
        project.name = QStringLiteral("Moon notes");
        state.projects = {project};
    });
    EXPECT_EQ(chat().titleForRepo(QStringLiteral("owner/small")), std::optional<QString>("SmolLM2"));
    EXPECT_EQ(chat().titleForRepo(QStringLiteral("owner/raw")), std::optional<QString>("owner/raw"));
    EXPECT_EQ(chat().titleForRepo(QStringLiteral("owner/gone")), std::optional<QString>("owner/gone"));
    EXPECT_EQ(chat().titleForRepo(std::nullopt), std::nullopt);
    EXPECT_EQ(chat().projectNameFor(QStringLiteral("lib_1")), std::optional<QString>("Moon notes"));
    EXPECT_EQ(chat().projectNameFor(QStringLiteral("lib_2")), std::optional<QString>("lib_2"));
    EXPECT_EQ(chat().projectNameFor(std::nullopt), std::nullopt);

    // A model is offered for chat when it is a standalone entity or its entity exists, so
    // "owner/raw" drops out. The rest keep the catalog's order.
    std::vector<std::string> models;
    for (const KessalJson& entry : chat().chatModels()) {
        models.push_back(entry["repo_id"].get<std::string>());
    }
    EXPECT_EQ(models, (std::vector<std::string>{"owner/small", "owner/converted"}));
}

class ChatClosingMidReplyTest : public ChatReplyTest, public ::testing::WithParamInterface<bool> {};

// Closes the chat while its reply is still being generated, and expects the file to hold the text
// that was on the turn at that moment.
TEST_P(ChatClosingMidReplyTest, ClosingWhileAReplyStreamsKeepsWhatStreamedInTheStoredTurn) {
    const bool thread = GetParam();
    if (thread) {
        ASSERT_NO_FATAL_FAILURE(readyThread());
    } else {
        ASSERT_NO_FATAL_FAILURE(readyLibraryChat());
    }
    holdClock();
    QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me a long story"));
    // A small step, so that the reply has begun but not ended. The phase check below confirms it;
    // with a finished reply this would only test an ordinary save.
    advanceClock(400);
    // The fixture turns the poll timer off, so streamed text reaches the turn only through ticks
    // made by the test.
    ASSERT_TRUE(tickUntil([this] { return !assistantAt(0).isEmpty(); }));
    // Copied now because closeChat() destroys the controller that holds the turns.
    const QString streamed = assistantAt(0);
    ASSERT_EQ(taskPhase(), "chat_generate");

    closeChat();
    const KessalJson stored = fileTurns(thread ? threadFile() : chatFile());
    ASSERT_TRUE(stored.is_array());
    // The partial reply belongs to its question's turn, not to a second one. Stopping here also
    // protects the indexing below.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["user"], "Tell me a long story");
    // A missing reply reads as empty text, which can't equal the streamed text, already known not
    // to be empty.
    EXPECT_EQ(QString::fromStdString(stored[0].value("assistant", std::string())), streamed);
}

INSTANTIATE_TEST_SUITE_P(Lanes, ChatClosingMidReplyTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Thread" : "LibraryChat"); });
