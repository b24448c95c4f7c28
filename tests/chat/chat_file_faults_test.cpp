// The chat's files under a write that really fails (a file size limit in a child process): a thread's file and a
// library chat's file at a reply's end, and a chat log. The old file stays whole and the user is told.

#include <memory>
#include <ostream>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "chat/ai_chat_export.h"
#include "chat/ai_chat_housekeeping.h"
#include "chat_reply_fixture.h"
#include "support/disk_faults.h"

namespace chat_file_faults_test {

// What the child checks reports as its exit code.
constexpr int kFailedAndSaid = 0;
constexpr int kNotSettled = 1;
constexpr int kNotSaidOnce = 2;

enum class Written { threadAtReplyEnd, libraryChatAtReplyEnd, chatLogAgain };

struct WriteCase {
    const char* name;
    Written written;
};

void PrintTo(const WriteCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatFileFaultsTest : public ChatReplyTest, public ::testing::WithParamInterface<WriteCase> {
protected:
    // A message sent and its reply ended, polled once, as the poll timer would.
    bool replyTo(const QString& message) {
        holdClock();
        QFuture<void> sent = chat().sendWithText(message);
        advanceClock(60'000);
        chat().pollTick();
        return settle(sent);
    }
    bool exportChat() {
        if (!m_house) {
            m_house = std::make_unique<AIChatHousekeeping>(chat());
        }
        return settle(m_house->exportCurrentChat());
    }

private:
    std::unique_ptr<AIChatHousekeeping> m_house;
};

TEST_P(ChatFileFaultsTest, AWriteThatFailsKeepsTheOldFileWholeAndIsSaidOnce) {
    const Written written = GetParam().written;
    if (written == Written::threadAtReplyEnd) {
        ASSERT_NO_FATAL_FAILURE(readyThread());
    } else {
        ASSERT_NO_FATAL_FAILURE(readyLibraryChat());
    }
    ASSERT_TRUE(replyTo(QStringLiteral("Tell me about the moon.")));
    QString path = written == Written::threadAtReplyEnd ? threadFile() : chatFile();
    // The chat's own file is written again before its log: the limit lets it through, the larger log not.
    const auto limit = static_cast<rlim_t>(QFileInfo(path).size());
    if (written == Written::chatLogAgain) {
        ASSERT_TRUE(exportChat());
        const QStringList logs = QDir(AIChatExport::chatlogsDirectory()).entryList({"*.json"}, QDir::Files);
        ASSERT_EQ(logs.size(), 1);
        path = AIChatExport::chatlogsDirectory() + "/" + logs.front();
    }
    const QByteArray old = fileBytes(path);
    ASSERT_FALSE(old.isEmpty());
    screen.notices.clear();

    const int result = disk_faults::inChildWithFileSizeLimit(limit, [&] {
        const bool ended = written == Written::chatLogAgain ? exportChat() : replyTo(QStringLiteral("And the sun?"));
        if (!ended) {
            return kNotSettled;
        }
        const std::vector<QString> said = errorNotices();
        return said.size() == 1 && said.front().contains(path) && said.front().contains("File too large")
                   ? kFailedAndSaid
                   : kNotSaidOnce;
    });

    EXPECT_EQ(result, kFailedAndSaid) << "1: the step did not end, 2: the failure was not said once";
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).filter(".json.").size(), 0)
        << "no temporary is left";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ChatFileFaultsTest,
    ::testing::Values(WriteCase{"a thread's file at a reply's end", Written::threadAtReplyEnd},
                      WriteCase{"a library chat's file at a reply's end", Written::libraryChatAtReplyEnd},
                      WriteCase{"a chat log exported again in the same second", Written::chatLogAgain}));

}  // namespace chat_file_faults_test
