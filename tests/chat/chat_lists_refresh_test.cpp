// The list refresh reads the save folder through the services' background and applies on the UI thread: the
// test holds the background's jobs and runs them in the order it chooses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "chat_actions_fixture.h"

namespace chat_lists_refresh_test {

// A run job stays in screen.backgroundJobs, so the indexes of the queued reads do not shift. That
// lets a test note an index early and run a newer read before an older one.
class ChatListsRefreshTest : public ChatActionsTest {
protected:
    // Set in the constructor, before boot(), so the refresh that the boot itself starts is held as
    // well.
    ChatListsRefreshTest() { screen.holdBackgroundJobs = true; }

    // Runs the held job on this thread; its lists reach the controller through the event loop.
    void runJob(std::size_t index) {
        // A fatal assertion leaves just this helper, not the test that called it, so the callers
        // wrap runJob() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_LT(index, screen.backgroundJobs.size());
        screen.backgroundJobs[index]();
        QCoreApplication::processEvents();
    }

    // Sorted, so the comparisons check which threads are listed and not the order the state holds
    // them in.
    std::vector<QString> threadIds() {
        std::vector<QString> ids;
        for (const AIZarnikThreadSummary& thread : chat().state().threads) {
            ids.push_back(thread.id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(ChatListsRefreshTest, TheListsOfTheNewestReadShowAndAnOlderReadArrivingLateIsDropped) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_EQ(screen.backgroundJobs.size(), 1u) << "the boot's refresh reads in the background";
    EXPECT_TRUE(chat().state().threads.empty());

    // One save goes before each refresh, so the three held jobs are the boot's read (0), the one
    // after t_one (1) and the one after t_two (2).
    AIZarnikThreadStorage::saveThread("t_one", "echo", QString(kSmallModel), "One", KessalJson::array(), nullptr);
    chat().refreshAll();
    AIZarnikThreadStorage::saveThread("t_two", "echo", QString(kSmallModel), "Two", KessalJson::array(), nullptr);
    chat().refreshAll();
    ASSERT_EQ(screen.backgroundJobs.size(), 3u);

    // Called directly and not through runJob(), which would also process events: the state has to
    // be looked at between the job and its delivery.
    screen.backgroundJobs[2]();
    EXPECT_TRUE(chat().state().threads.empty()) << "a read's lists apply on the UI thread, not in the job";
    QCoreApplication::processEvents();
    EXPECT_EQ(threadIds(), (std::vector<QString>{"t_one", "t_two"}));
    // Kept to show that a dropped read leaves the revision alone, and not merely that it happens
    // to produce the same ids.
    const std::uint64_t revision = chat().state().listsRevision;

    // The two older reads come in last: one read before t_two was saved, one before either was.
    AIZarnikThreadStorage::deleteThread("t_two");
    ASSERT_NO_FATAL_FAILURE(runJob(1));
    ASSERT_NO_FATAL_FAILURE(runJob(0));
    EXPECT_EQ(threadIds(), (std::vector<QString>{"t_one", "t_two"}));
    EXPECT_EQ(chat().state().listsRevision, revision);
    EXPECT_FALSE(chat().state().error.has_value());
    // Dropping a stale read queues no further one, so the count is still that of the boot and the
    // two refreshes.
    EXPECT_EQ(screen.backgroundJobs.size(), 3u);
}

TEST_F(ChatListsRefreshTest, ALibraryOpenedWhileAReadRunsKeepsTheChatsItsOpeningListed) {
    ASSERT_NO_FATAL_FAILURE(boot());
    const QString library = makeLibrary("Notes");
    AIProjectStorage::saveChat("chat_1", library, QString(kSmallModel), QString(kSmallTitle), KessalJson::array(),
                               nullptr);
    // This read is queued while the home view shows. The opening below queues its own listing
    // after it, which makes the last job the library's and the earlier ones stale.
    chat().refreshAll();
    ASSERT_TRUE(settle(nav().openFolder(library)));
    ASSERT_NO_FATAL_FAILURE(runJob(screen.backgroundJobs.size() - 1));
    ASSERT_EQ(chat().state().projectChats.size(), 1u);

    // Runs what was queued before the opening's listing. Writing job + 1 < size() leaves out the
    // last job, which has already run.
    for (std::size_t job = 0; job + 1 < screen.backgroundJobs.size(); ++job) {
        ASSERT_NO_FATAL_FAILURE(runJob(job));
    }
    ASSERT_EQ(chat().state().projectChats.size(), 1u) << "the read was for the home view, with no library open";
    EXPECT_EQ(chat().state().projectChats.front().id, "chat_1");
    EXPECT_EQ(chat().state().chatCounts.at(library), 1);
}

TEST_F(ChatListsRefreshTest, OpeningALibraryListsItsChatsInTheBackgroundAndOnlyTheNewestListingShows) {
    ASSERT_NO_FATAL_FAILURE(boot());
    const QString first = makeLibrary("First");
    const QString second = makeLibrary("Second");
    // The second library gets two chats and the first gets one, with different ids, so the shown
    // list tells which listing was applied.
    for (const char* id : {"chat_a", "chat_b"}) {
        AIProjectStorage::saveChat(id, second, QString(kSmallModel), QString(kSmallTitle), KessalJson::array(),
                                   nullptr);
    }
    AIProjectStorage::saveChat("chat_1", first, QString(kSmallModel), QString(kSmallTitle), KessalJson::array(),
                               nullptr);
    const auto chatIds = [this] {
        std::vector<QString> ids;
        for (const AIProjectChatSummary& summary : chat().state().projectChats) {
            ids.push_back(summary.id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    // The size before the opening is the index its job will get: with one job queued, the first
    // library's read is 1 and the second's is 2.
    const std::size_t firstRead = screen.backgroundJobs.size();
    ASSERT_TRUE(settle(nav().openFolder(first)));
    ASSERT_EQ(screen.backgroundJobs.size(), firstRead + 1) << "the folder's chats are read in the background";
    // The library becomes current at once, while its chats stay empty until the held listing has
    // run.
    EXPECT_EQ(chat().state().projectId(), first);
    EXPECT_TRUE(chat().state().projectChats.empty());
    ASSERT_TRUE(settle(nav().openFolder(second)));
    ASSERT_NO_FATAL_FAILURE(runJob(firstRead + 1));
    EXPECT_EQ(chatIds(), (std::vector<QString>{"chat_a", "chat_b"}));
    ASSERT_NO_FATAL_FAILURE(runJob(firstRead));
    EXPECT_EQ(chatIds(), (std::vector<QString>{"chat_a", "chat_b"})) << "the older read is dropped";

    // A listing that arrives after its library was left shows nowhere.
    ASSERT_TRUE(settle(nav().openFolder(first)));
    ASSERT_TRUE(chat().state().projectChats.empty()) << "another library's chats do not show meanwhile";
    ASSERT_TRUE(settle(nav().goHome()));
    ASSERT_NO_FATAL_FAILURE(runJob(screen.backgroundJobs.size() - 1));
    EXPECT_TRUE(chat().state().projectChats.empty());
    // Opening the library again queues a new listing, and that one does show, so the dropped read
    // has not blocked later ones.
    ASSERT_TRUE(settle(nav().openFolder(first)));
    ASSERT_NO_FATAL_FAILURE(runJob(screen.backgroundJobs.size() - 1));
    EXPECT_EQ(chatIds(), (std::vector<QString>{"chat_1"}));
}

TEST_F(ChatListsRefreshTest, AFailedReadShowsTheErrorLineAndKeepsTheLists) {
    ASSERT_NO_FATAL_FAILURE(boot());
    AIZarnikThreadStorage::saveThread("t_one", "echo", QString(kSmallModel), "One", KessalJson::array(), nullptr);
    chat().refreshAll();
    // A good read comes first, so there is a list that the failed read could wrongly clear.
    ASSERT_NO_FATAL_FAILURE(runJob(screen.backgroundJobs.size() - 1));
    ASSERT_EQ(threadIds(), (std::vector<QString>{"t_one"}));

    // The threads' folder is a file now: it cannot be listed.
    const QString threads = folder().path("models/zarnik_threads");
    // The folder has to go before a file can take its name.
    ASSERT_TRUE(QDir(threads).removeRecursively());
    TempSaveFolder::writeText(threads, "not a folder");
    chat().refreshAll();
    ASSERT_NO_FATAL_FAILURE(runJob(screen.backgroundJobs.size() - 1));
    ASSERT_TRUE(chat().state().error.has_value());
    EXPECT_TRUE(chat().state().error->contains("zarnik_threads")) << chat().state().error->toStdString();
    // The list from the last good read stays beside the error.
    EXPECT_EQ(threadIds(), (std::vector<QString>{"t_one"}));
}

}  // namespace chat_lists_refresh_test
