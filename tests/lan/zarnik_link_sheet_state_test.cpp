#include "lan/zarnik_link_sheet_state.h"

#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "lan/zarnik_link_rules.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace zarnik_link_sheet_state_test {

constexpr const char* kSimDeskIp = "192.0.2.42";

// The sheet's state over the shared engine and a reset stand-in, with a profile getter that counts its calls.
class ZarnikLinkSheetStateTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override {
        m_state.reset();
        control(R"({"clock": "real"})");
        standin::reset();
    }

    // ASSERT_EQ needs a void function and returns only from this one: a refused request fails the
    // test, but the caller goes on to its next line.
    static void control(const std::string& request) { ASSERT_EQ(standin::control(request), 0) << request; }
    static KessalEngine& engine() { return KessalEngine::instance(); }

    // The interval counts only in the call that creates the state; later calls return the same
    // object and ignore it. A test that wants polling must therefore pass the interval in its
    // first call.
    ZarnikLinkSheetState& sheet(int pollIntervalMs = 0) {
        if (!m_state) {
            m_state = std::make_unique<ZarnikLinkSheetState>(
                engine(),
                [this] {
                    // Hands out the profile as it is at that moment, so a test can change it
                    // between two actions and see the new one sent.
                    ++profileReads;
                    return profile;
                },
                pollIntervalMs);
        }
        return *m_state;
    }
    // The mesh exports called since the last mark, in order.
    std::vector<std::string> callsSinceMark() const {
        const std::vector<std::string> all = standin::calledExports();
        std::vector<std::string> mesh;
        // The mark is a position in the whole log and must not lie past its end. A reset starts
        // the log again, so take a new mark after one.
        for (auto call = all.begin() + static_cast<std::ptrdiff_t>(m_mark); call != all.end(); ++call) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            if (call->rfind("KessalZarnikMesh", 0) == 0) {
                mesh.push_back(*call);
            }
        }
        return mesh;
    }
    void mark() { m_mark = standin::calledExports().size(); }

    KessalJson profile = {{"emoji_name", "Cat Face"}, {"emoji_file", "cat_face.png"}, {"lane", "zarnik"}};
    int profileReads = 0;

private:
    std::unique_ptr<ZarnikLinkSheetState> m_state;
    std::size_t m_mark = 0;
};

TEST_F(ZarnikLinkSheetStateTest, StartingSendsTheProfileAndThenReadsTheStatusOfThisDevice) {
    // Marked before the state exists, so the exact list below also shows that creating it calls no
    // mesh export.
    mark();
    sheet().start();
    EXPECT_EQ(callsSinceMark(),
              (std::vector<std::string>{"KessalZarnikMeshSetProfileJSON", "KessalZarnikMeshStatusJSON"}));
    EXPECT_EQ(engine().zarnikMeshStatus()["profile"], profile);
    const ZarnikMeshStatus& status = sheet().status();
    EXPECT_EQ(status.device, "standin-pc");
    EXPECT_EQ(status.localIps, QStringList{"192.0.2.23"});
    EXPECT_EQ(status.port, 17483);
    EXPECT_FALSE(status.hosting);
    EXPECT_FALSE(status.connected);
    EXPECT_EQ(sheet().error(), std::nullopt);
}

TEST_F(ZarnikLinkSheetStateTest, EachActionPushesTheProfileClearsTheErrorAndReadsAgainAsItsOwnRuleSays) {
    struct Case {
        const char* name;
        std::function<void(ZarnikLinkSheetState&)> action;
        bool pushesProfile;
        bool clearsError;
    };
    const Case cases[] = {
        {"open the channel", [](ZarnikLinkSheetState& s) { s.host(true); }, true, true},
        {"close the channel", [](ZarnikLinkSheetState& s) { s.host(false); }, true, true},
        {"join sim-desk", [](ZarnikLinkSheetState& s) { s.join(QString(kSimDeskIp)); }, true, true},
        {"scan", [](ZarnikLinkSheetState& s) { s.scan(); }, true, true},
        {"auto reply on", [](ZarnikLinkSheetState& s) { s.setAutoRelay(true); }, false, false},
        {"disconnect", [](ZarnikLinkSheetState& s) { s.disconnectPeers(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet().start();
        // A refused join gives each case an error to begin with; without one, an action that keeps
        // the error would look the same as one that clears it.
        sheet().join(QString("198.51.100.9"));
        ASSERT_EQ(sheet().error(), QString("Connection refused"));
        // Taken after the preparation, because start and join read the profile too and would
        // otherwise be counted with the action.
        const int readsBefore = profileReads;
        mark();
        c.action(sheet());
        const std::vector<std::string> calls = callsSinceMark();
        EXPECT_EQ(profileReads - readsBefore, c.pushesProfile ? 1 : 0);
        ASSERT_FALSE(calls.empty());
        // Comparing with the flag checks both directions: actions that push must do so first, and
        // the other two must begin with something else.
        EXPECT_EQ(calls.front() == "KessalZarnikMeshSetProfileJSON", c.pushesProfile);
        EXPECT_EQ(calls.back(), "KessalZarnikMeshStatusJSON");
        EXPECT_EQ(sheet().error().has_value(), !c.clearsError);
    }
}

TEST_F(ZarnikLinkSheetStateTest, TheChannelSwitchOpensAndClosesTheChannelAndAFailedOpenShowsTheEnginesError) {
    sheet().start();
    sheet().host(true);
    EXPECT_TRUE(sheet().status().hosting);
    EXPECT_TRUE(zarnik_link::showsNoPairingNotice(sheet().status()));
    EXPECT_EQ(standin::callCount("KessalZarnikMeshHostStart"), 1);
    sheet().host(false);
    EXPECT_FALSE(sheet().status().hosting);
    EXPECT_FALSE(zarnik_link::showsNoPairingNotice(sheet().status()));

    // First a failure with a text, then a bare -1. The second still sets the error, to an empty
    // text and not to none, so the sheet can tell a failure from success.
    control(R"({"fail": {"KessalZarnikMeshHostStart": {"status": -1, "error": "port 17483 is in use"}}})");
    sheet().host(true);
    EXPECT_EQ(sheet().error(), QString("port 17483 is in use"));
    EXPECT_FALSE(sheet().status().hosting);
    control(R"({"fail": {"KessalZarnikMeshHostStart": -1}})");
    sheet().host(true);
    EXPECT_EQ(sheet().error(), QString("")) << "a failure without a text shows an empty line";
}

TEST_F(ZarnikLinkSheetStateTest, JoiningFromTheFieldLinksAValidAddressAndShowsWhyOtherTextIsRefused) {
    struct Case {
        const char* field;
        std::optional<QString> error;
        bool connected;
        int joinCalls;
    };
    // "192.0.2." is not checked locally: it reaches the engine and comes back as refused, hence
    // one join call. A blank field stops earlier, after the profile was sent, with its own message
    // and no join.
    const Case cases[] = {
        {" 192.0.2.42 ", std::nullopt, true, 1},
        {"198.51.100.9", QString("Connection refused"), false, 1},
        {"192.0.2.", QString("Connection refused"), false, 1},
        {"", QString("Enter an IP address"), false, 0},
        {"   ", QString("Enter an IP address"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Clears the link and the call counts of the previous row; otherwise a connected row would
        // carry over and joinCalls would add up. The state object itself is kept, and start reads
        // the fresh status.
        standin::reset();
        sheet().start();
        sheet().setAddressText(QString::fromUtf8(c.field));
        mark();
        sheet().join();
        EXPECT_EQ(sheet().error(), c.error);
        EXPECT_EQ(sheet().status().connected, c.connected);
        EXPECT_EQ(standin::callCount("KessalZarnikMeshJoin"), c.joinCalls);
        const std::vector<std::string> calls = callsSinceMark();
        EXPECT_EQ(calls.front(), "KessalZarnikMeshSetProfileJSON") << "the profile goes first, also before a refusal";
        EXPECT_EQ(calls.back() == "KessalZarnikMeshStatusJSON", c.joinCalls > 0) << "a refusal reads nothing";
    }
}

TEST_F(ZarnikLinkSheetStateTest, AScanFindsSimDesksChannelAndItsJoinLinksIt) {
    // With the clock stopped the scan cannot finish by itself, so the scanning state can be
    // checked before time is advanced.
    control(R"({"clock": "manual"})");
    sheet().start();
    sheet().scan();
    EXPECT_TRUE(sheet().status().scanning);
    EXPECT_TRUE(sheet().status().scanPeers.empty());
    control(R"({"advance_ms": 2500})");
    sheet().refresh();
    EXPECT_FALSE(sheet().status().scanning);
    ASSERT_EQ(sheet().status().scanPeers.size(), 1U);
    // A copy, because the join below reads a new status and would replace the list that a
    // reference points into.
    const ZarnikScanPeer found = sheet().status().scanPeers.front();
    EXPECT_EQ(zarnik_link::scanPeerTitle(found), "sim-desk");
    EXPECT_EQ(zarnik_link::scanPeerAddress(found, sheet().status()), "192.0.2.42:17483");

    // The field holds an address that is refused, so a successful link proves that the host passed
    // to join wins over it.
    sheet().setAddressText("198.51.100.9");
    sheet().join(found.ip, found.port);
    EXPECT_EQ(sheet().error(), std::nullopt);
    EXPECT_TRUE(sheet().status().connected);

    control(R"({"fail": {"KessalZarnikMeshScanStart": {"status": -1, "error": "no LAN"}}})");
    sheet().scan();
    EXPECT_EQ(sheet().error(), QString("no LAN"));
}

TEST_F(ZarnikLinkSheetStateTest, ALinkedSimDeskSeesThisChatsPersonaAndIsDroppedWhileTheChannelStaysOpen) {
    control(R"({"clock": "manual"})");
    sheet().start();
    sheet().host(true);
    sheet().setAddressText(kSimDeskIp);
    // Changed after the channel was opened with the old name, so the greeting can only say Robot
    // if join reads and sends the profile again.
    profile["emoji_name"] = "Robot";
    sheet().join();
    ASSERT_EQ(sheet().error(), std::nullopt);

    const ZarnikMeshStatus linked = sheet().status();
    EXPECT_TRUE(linked.connected);
    EXPECT_EQ(linked.peerCount, 1);
    EXPECT_EQ(zarnik_link::hostSwitchText(linked), "1 peer(s) linked");
    EXPECT_EQ(zarnik_link::linkedPeersTitle(linked), "Linked peers (1)");
    ASSERT_EQ(linked.peers.size(), 1U);
    EXPECT_FALSE(zarnik_link::linkedPeerTitle(linked.peers.front()).isEmpty());
    EXPECT_NE(zarnik_link::linkedPeerTitle(linked.peers.front()), "peer");
    EXPECT_EQ(zarnik_link::linkedPeerDetail(linked.peers.front(), linked), "sim-desk · 192.0.2.42:17483 · zarnik");

    // The peer's greeting names the persona of the profile sent with the join.
    control(R"({"advance_ms": 3000})");
    const KessalJson events = engine().zarnikMeshDrainEvents(0)["events"];
    bool greeted = false;
    // Looks through all events, since others may arrive with the greeting and its position is not
    // fixed.
    for (const KessalJson& event : events) {
        greeted = greeted || (event.value("type", "") == "relay" &&
                              event.value("text", "").find("Hello Robot") != std::string::npos);
    }
    EXPECT_TRUE(greeted) << events.dump();

    sheet().disconnectPeers();
    EXPECT_FALSE(sheet().status().connected);
    EXPECT_TRUE(sheet().status().peers.empty());
    EXPECT_TRUE(sheet().status().hosting);
}

TEST_F(ZarnikLinkSheetStateTest, TheAutoReplySwitchFollowsTheEngineBothWays) {
    // Set through the engine before start, so the sheet has to take the value from the status it
    // reads.
    engine().zarnikMeshSetAutoRelay(false);
    sheet().start();
    EXPECT_FALSE(sheet().status().autoRelay);
    sheet().setAutoRelay(true);
    EXPECT_TRUE(sheet().status().autoRelay);
    EXPECT_EQ(standin::lastArgs("KessalZarnikMeshSetAutoRelay"), std::vector<std::string>{"1"});
    sheet().setAutoRelay(false);
    EXPECT_FALSE(sheet().status().autoRelay);
    EXPECT_FALSE(engine().zarnikMeshStatus()["auto_relay"].get<bool>());
}

TEST_F(ZarnikLinkSheetStateTest, ThePollShowsChangesMadeElsewhereAndAnUnreadableStatusKeepsTheLastOne) {
    sheet(5).start();
    ASSERT_FALSE(sheet().status().hosting);
    // Opens the channel behind the sheet's back. Nothing calls refresh, so only the poll can bring
    // the change in while qWaitFor runs the event loop.
    ASSERT_EQ(engine().zarnikMeshHostStart(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return sheet().status().hosting; }, 10'000));

    // One reply is valid JSON but no object, the other does not parse at all. Falling back to a
    // default status would turn hosting off and lose the device name.
    for (const char* reply : {"[1]", "not json"}) {
        control(KessalJson{{"reply", {{"KessalZarnikMeshStatusJSON", reply}}}}.dump());
        const int readsBefore = standin::callCount("KessalZarnikMeshStatusJSON");
        // Waits for two further reads, from 7 to 9 for example. By the second one the first bad
        // reply has been dealt with, so the checks below do not run too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return standin::callCount("KessalZarnikMeshStatusJSON") > readsBefore + 1; },
                                    10'000));
        EXPECT_TRUE(sheet().status().hosting) << reply;
        EXPECT_EQ(sheet().status().device, "standin-pc") << reply;
    }
}

}  // namespace zarnik_link_sheet_state_test
