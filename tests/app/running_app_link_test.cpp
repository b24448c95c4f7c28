// The local socket between a second start and the app that holds the save folder, both halves in this process,
// with peers that answer, stay silent, answer otherwise, or have ended and left their socket file behind.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "app/running_app_link.h"

namespace {

// The user's runtime folder, where the sockets live, in a temporary folder for the test.
class RunningAppLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid() && m_home.isValid());
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    QString folder() const { return m_home.filePath("Documents/zozizadivo"); }

    // What askToRaise answered, once it did.
    std::optional<bool> ask(std::chrono::milliseconds limit = RunningAppLink::kAnswerLimit) {
        std::optional<bool> answer;
        int answers = 0;
        QObject context;
        RunningAppLink::askToRaise(
            folder(), &context,
            [&](bool raised) {
                answer = raised;
                ++answers;
            },
            limit);
        EXPECT_FALSE(answer.has_value()) << "the answer comes later, from the event loop";
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30'000));
        // A late end or error of the socket does not answer again.
        QTest::qWait(50);
        EXPECT_EQ(answers, 1);
        return answer;
    }

    // A socket file as an app that ended leaves it: bound, no longer listening.
    static void leaveStaleSocket(const QString& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        ASSERT_LT(static_cast<size_t>(bytes.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        ASSERT_TRUE(QFile::exists(path));
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    QByteArray m_savedRuntime;
};

TEST_F(RunningAppLinkTest, TheSocketIsNamedAfterTheFolderInTheRuntimeFolder) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString name = RunningAppLink::socketName(folder());
    EXPECT_TRUE(name.startsWith(m_runtime.path() + "/zozizadivo-")) << name.toStdString();
    EXPECT_EQ(RunningAppLink::socketName(m_home.filePath("Documents/./other/../zozizadivo/")), name);
    ASSERT_TRUE(QFile::link(m_home.filePath("Documents"), m_home.filePath("linked")));
    EXPECT_EQ(RunningAppLink::socketName(m_home.filePath("linked/zozizadivo")), name);
    EXPECT_NE(RunningAppLink::socketName(m_home.filePath("Documents/zozizadivo2")), name);
}

TEST_F(RunningAppLinkTest, AListeningAppIsAskedToRaiseItsWindowAndSaysItDid) {
    RunningAppLink running;
    int raised = 0;
    QObject::connect(&running, &RunningAppLink::raiseRequested, [&] { ++raised; });
    ASSERT_TRUE(running.listen(folder()));
    EXPECT_EQ(ask(), true);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(ask(), true) << "every second start is answered";
    EXPECT_EQ(raised, 2);
}

// Peers that are not a running app that raised its window: the second start hears no, and says so itself.
TEST_F(RunningAppLinkTest, WithoutARunningAppThatAnswersTheSecondStartHearsNo) {
    struct Case {
        const char* name;
        // What listens on the folder's socket: null for nothing at all.
        std::function<void(QLocalServer&)> peer;
        bool staleFile = false;
    };
    const Case cases[] = {
        {"nothing listens", nullptr},
        {"an ended app's socket file", nullptr, true},
        {"a peer that never answers", [](QLocalServer&) {}},
        {"a peer that answers otherwise",
         [](QLocalServer& server) {
             QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
                 QLocalSocket* peer = server.nextPendingConnection();
                 peer->write("busy\n");
                 peer->flush();
                 peer->disconnectFromServer();
             });
         }},
        {"a peer that closes at once",
         [](QLocalServer& server) {
             QObject::connect(&server, &QLocalServer::newConnection, &server,
                              [&server] { server.nextPendingConnection()->abort(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = RunningAppLink::socketName(folder());
        QLocalServer::removeServer(name);
        QLocalServer server;
        if (c.staleFile) {
            leaveStaleSocket(name);
        }
        if (c.peer) {
            ASSERT_TRUE(server.listen(name));
            c.peer(server);
        }
        EXPECT_EQ(ask(std::chrono::milliseconds(300)), false);
    }
}

TEST_F(RunningAppLinkTest, AnAppListensOverTheSocketFileAnEndedOneLeft) {
    leaveStaleSocket(RunningAppLink::socketName(folder()));
    RunningAppLink running;
    int raised = 0;
    QObject::connect(&running, &RunningAppLink::raiseRequested, [&] { ++raised; });
    ASSERT_TRUE(running.listen(folder()));
    EXPECT_EQ(ask(), true);
    EXPECT_EQ(raised, 1);
}

TEST_F(RunningAppLinkTest, TheSocketIsTheUsersOnly) {
    RunningAppLink running;
    ASSERT_TRUE(running.listen(folder()));
    const QFile::Permissions permissions = QFile(RunningAppLink::socketName(folder())).permissions();
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

}  // namespace
