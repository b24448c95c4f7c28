/*
 * Puts PlexLinkState through joining, scanning, hosting and refused joins, with standin::control()
 * setting how the engine and its LAN behave. Each test acts on the link, then reads back its
 * status and error, mostly through the plex_link helpers that turn a status into the block and the
 * lines on show. The reply tests go on to send chat prompts over the joined link and compare the
 * saved turns with the engine's stream. Link, chat and test share one engine, so what a join
 * changes there shows in all three.
 */
#include "lan/plex_link_state.h"

#include <optional>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "chat/chat_reply_fixture.h"
#include "engine/kessal_engine.h"
#include "lan/plex_link_rules.h"
#include "support/standin_control.h"

namespace plex_link_state_test {

constexpr const char* kSimDesk = "192.0.2.42";

// The Doze Link sheet's state over the booted chat's engine, its poll driven by the test.
class PlexLinkStateTest : public ChatReplyTest {
protected:
    // The link is built last because it needs the booted engine. If boot() fails, SetUp returns
    // early and link stays empty, which reset() in TearDown accepts.
    void SetUp() override {
        ChatReplyTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(boot());
        link.emplace(engine(), 0);
    }
    // The link goes first, so it no longer exists while the engine's connection and hosting are
    // ended. Both are ended whether or not the test used them, so neither carries over into the
    // next test.
    void TearDown() override {
        link.reset();
        engine().plexDisconnect();
        engine().plexHostStop();
        ChatReplyTest::TearDown();
    }

    // Optional so that it can be built after boot() and destroyed before the base class tears
    // down, which a plain member could not do.
    std::optional<PlexLinkState> link;
};

struct ReplyCase {
    const char* name;
    const char* control;  // applied after the join
    const char* notice;   // "" when both replies arrive
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReplyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ReplyCase& row, std::ostream* out) {
    *out << row.name;
}

class PlexLinkReplyTest : public PlexLinkStateTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PlexLinkReplyTest, AChatJoinedFromTheFieldGetsEachOfItsRepliesFromTheHost) {
    const ReplyCase& row = GetParam();
    // The blanks around the address are deliberate: join() without an argument reads this field,
    // and the connected line below must show the address without them.
    link->setIpText(QStringLiteral("  %1 ").arg(kSimDesk));
    link->join();
    ASSERT_EQ(link->error(), std::nullopt);
    ASSERT_EQ(plex_link::blockFor(link->status()), plex_link::PlexLinkBlock::connected);
    EXPECT_EQ(plex_link::connectedLine(link->status()),
              QStringLiteral("%1 · HuggingFaceTB/SmolLM2-135M-Instruct · gpu").arg(kSimDesk));
    // Sent only now, so the join above runs the same way in both rows and an error can strike
    // nothing but the replies.
    control(row.control);

    // Two requests in a row: each waits for its own reply, not for the end of the one before.
    for (const char* prompt : {"Hello host", "And once more"}) {
        SCOPED_TRACE(prompt);
        ASSERT_TRUE(sendAndSettle(QString::fromUtf8(prompt)));
        ASSERT_FALSE(chat().state().busy());
        EXPECT_EQ(turns().back()["user"], prompt);
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses, not text.
        if (std::string(row.notice).empty()) {
            EXPECT_FALSE(assistantAt(turns().size() - 1).isEmpty());
            // The saved reply must equal what the engine's stream holds for the request just made,
            // so text left from the previous one would not pass.
            EXPECT_EQ(turns().back()["assistant"], engine().plexStatus()["stream_text"]);
        } else {
            EXPECT_EQ(errorNotices().back(), QString::fromUtf8(row.notice));
            EXPECT_EQ(assistantAt(turns().size() - 1), "");
        }
    }
    ASSERT_EQ(turns().size(), 2u);
    if (std::string(row.notice).empty()) {
        EXPECT_TRUE(errorNotices().empty());
        // Equal replies would mean that the second turn had taken up the first one's finished
        // stream.
        EXPECT_NE(assistantAt(0), assistantAt(1));
    } else {
        EXPECT_EQ(errorNotices().size(), 2u);
    }
    // No call to the local generator, so the text came over the link.
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, PlexLinkReplyTest,
                         ::testing::Values(ReplyCase{"Answered", "{}", ""},
                                           ReplyCase{"HostError", R"({"plex_error": true})", "Exception: host busy"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlexLinkStateTest, AScanFindsSimDeskAndTappingItsHitJoinsUntilTheDisconnect) {
    // With the clock held the scan cannot finish by itself, which makes the scanning state below
    // certain to be seen.
    holdClock();
    link->scan();
    ASSERT_TRUE(link->status().scanning);
    EXPECT_EQ(plex_link::scanButtonText(link->status()), "Scanning…");

    // Attached after scan(), so the signals of the scan's start are not counted, only those from
    // here on.
    QSignalSpy changed(&*link, &PlexLinkState::changed);
    advanceClock(2'000);
    link->refresh();
    EXPECT_GE(changed.count(), 1);
    ASSERT_FALSE(link->status().scanning);
    ASSERT_EQ(link->status().scanHits.size(), 1u);
    // A copy, so the hit stays usable whatever join() does to the status it came from.
    const PlexScanHit hit = link->status().scanHits.front();
    EXPECT_EQ(plex_link::hitCard(hit).title, "sim-desk");
    EXPECT_EQ(plex_link::hitCard(hit).subtitle,
              QStringLiteral("%1:17485 · HuggingFaceTB/SmolLM2-135M-Instruct · gpu · 3 slots free").arg(kSimDesk));

    link->join(hit.ip, hit.port);
    ASSERT_EQ(link->error(), std::nullopt);
    EXPECT_TRUE(link->status().connected);
    EXPECT_EQ(link->status().remoteHost, kSimDesk);
    EXPECT_TRUE(chat().plexClientConnected());

    link->disconnectFromHost();
    EXPECT_FALSE(link->status().connected);
    EXPECT_EQ(plex_link::blockFor(link->status()), plex_link::PlexLinkBlock::joinForm);
    EXPECT_FALSE(chat().plexClientConnected());
}

TEST_F(PlexLinkStateTest, ThisDevicesOwnHostShowsAsHostingUntilItJoinsIt) {
    ASSERT_NO_FATAL_FAILURE(installModel(kSmallModel));
    ASSERT_EQ(engine().plexHostStart(kSmallModel, 1, 2), 0);
    link->refresh();
    EXPECT_EQ(plex_link::blockFor(link->status()), plex_link::PlexLinkBlock::hosting);

    // The test has not stopped the hosting, so this also checks that a joined link is shown as
    // connected rather than hosting.
    link->join(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(link->error(), std::nullopt);
    EXPECT_EQ(plex_link::blockFor(link->status()), plex_link::PlexLinkBlock::connected);
    EXPECT_EQ(link->status().remoteRepo, kSmallModel);
}

struct JoinCase {
    const char* name;
    const char* lan;
    // An empty optional makes join() read the field, while a null QString counts as an address
    // that was given and is blank. That row is refused even though its field holds a good address.
    std::optional<QString> host;  // none: the field's text
    const char* field;
    const char* error;
    bool engineAsked;
};

void PrintTo(const JoinCase& row, std::ostream* out) {
    *out << row.name;
}

class PlexLinkJoinTest : public PlexLinkStateTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(PlexLinkJoinTest, AJoinThatCannotHappenSaysWhyOnTheErrorLine) {
    const JoinCase& row = GetParam();
    control(std::string(R"({"lan": ")") + row.lan + R"("})");
    link->setIpText(QString::fromUtf8(row.field));
    link->join(row.host);

    EXPECT_EQ(link->error(), std::optional<QString>(QString::fromUtf8(row.error)));
    // Checked before the second join, which would add a call of its own.
    EXPECT_EQ(standin::callCount("KessalPlexJoin") > 0, row.engineAsked);
    EXPECT_FALSE(link->status().connected);

    // The next join that works clears the line.
    control(R"({"lan": "on"})");
    // The address is passed in, so the bad text still in the field plays no part.
    link->join(QString::fromLatin1(kSimDesk));
    EXPECT_EQ(link->error(), std::nullopt);
    EXPECT_TRUE(link->status().connected);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PlexLinkJoinTest,
    ::testing::Values(JoinCase{"SpacesOnly", "on", std::nullopt, "   ", "Enter an IP address", false},
                      JoinCase{"AHitWithoutAnAddress", "on", QString(), kSimDesk, "Enter an IP address", false},
                      JoinCase{"NobodyThere", "on", std::nullopt, "192.0.2.99", "Connection refused", true},
                      JoinCase{"TheLanIsDown", "off", std::nullopt, kSimDesk, "Connection refused", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace plex_link_state_test
