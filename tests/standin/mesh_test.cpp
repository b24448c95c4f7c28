// The mesh link: the event cursor, sim-desk's relayed prompt and reply after a join, its answers to local chat
// replies (at most three per join), and leaving while the channel stays open.

#include <string>

#include <gtest/gtest.h>

#include "standin/lan_fixture.h"

namespace {

class Mesh : public LanStandinTest {
protected:
    // The helper gives no status back, so whether a profile was taken has to be seen in the mesh
    // status or the global error.
    static void setProfile(const nlohmann::json& profile) {
        call<KessalExport::KessalZarnikMeshSetProfileJSON>(profile.dump().c_str());
    }

    // Keeps only the relays, in the order they were queued, so that joins and leaves do not
    // disturb the counts and the prompt stays ahead of its reply.
    static nlohmann::json relaysIn(const nlohmann::json& drain) {
        nlohmann::json relays = nlohmann::json::array();
        for (const auto& event : drain["events"]) {
            if (event["type"] == "relay") {
                relays.push_back(event);
            }
        }
        return relays;
    }

    // A local chat reply, run to its end.
    static void localReply(const std::string& prompt) {
        // Generating only starts the reply, and waitIdle waits for its end. A failed assertion
        // here leaves this helper but not the test that called it.
        ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>(prompt.c_str(), 32), 0);
        ASSERT_FALSE(waitIdle().contains("error"));
    }
};

TEST_F(Mesh, JoinBringsARelayedPromptAndReplyAndEachEventIsHandedOverOnce) {
    // Set before the join, because the peer's opening texts quote the name and the lane.
    setProfile({{"emoji_name", "Cat"}, {"emoji_file", "cat.png"}, {"lane", "library"}});
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshJoin>("192.0.2.42", 17483), 0);

    const nlohmann::json status = meshStatus();
    EXPECT_EQ(status["connected"], true);
    EXPECT_EQ(status["peer_count"], 1);
    EXPECT_EQ(status["auto_relay"], true);
    EXPECT_EQ(status["peers"][0]["device"], "sim-desk");
    EXPECT_EQ(status["peers"][0]["remote_host"], "192.0.2.42");

    const nlohmann::json joined = meshDrain(0);
    // Right after the join only the join event is queued; the opening pair follows later.
    ASSERT_EQ(joined["events"].size(), 1u);
    EXPECT_EQ(joined["events"][0]["type"], "join");
    EXPECT_EQ(joined["events"][0]["device"], "sim-desk");
    EXPECT_FALSE(joined["events"][0]["emoji_name"].get<std::string>().empty());
    // Serves as the cursor: a later drain with this number returns only events that came after it.
    const int seq = joined["last_seq"];

    nlohmann::json pair;
    ASSERT_TRUE(waitFor([&] {
        // Each poll asks with the same cursor. Draining removes nothing from the queue, so
        // repeated polls cannot lose an event.
        pair = meshDrain(seq);
        return !pair["events"].empty();
    }));
    const nlohmann::json relays = relaysIn(pair);
    ASSERT_EQ(relays.size(), 2u) << "the prompt and its reply arrive together";
    EXPECT_EQ(relays[0]["role"], "user");
    EXPECT_EQ(relays[1]["role"], "assistant");
    EXPECT_NE(relays[0]["text"].get<std::string>().find("Cat"), std::string::npos) << "the peer sees our persona";
    EXPECT_NE(relays[1]["text"].get<std::string>().find("library"), std::string::npos) << "and our lane";
    for (const auto& relay : relays) {
        EXPECT_EQ(relay["device"], "sim-desk");
        EXPECT_EQ(relay["emoji_name"], joined["events"][0]["emoji_name"]);
        EXPECT_FALSE(relay["emoji_file"].get<std::string>().empty());
        EXPECT_GT(relay["seq"].get<int>(), seq);
    }

    const nlohmann::json after = meshDrain(pair["last_seq"]);
    EXPECT_TRUE(after["events"].empty());
    // An empty drain hands the cursor back unchanged, so it can be used again for the next call.
    EXPECT_EQ(after["last_seq"], pair["last_seq"]);
    // The three are the join, the prompt and the reply.
    EXPECT_EQ(meshDrain(0)["events"].size(), 3u) << "the queue keeps what it handed over";
}

TEST_F(Mesh, SimDeskAnswersLocalRepliesAtMostThreeTimesPerJoin) {
    // With a time scale of 0 the opening pair is there as soon as the join returns, so this test
    // needs no waiting.
    ASSERT_EQ(control(R"({"time_scale": 0})"), 0);
    loadChatModel(kSmallModel);
    // Finished while no peer is linked, so it must get no answer, not even once the join has
    // happened.
    localReply("before the join");
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshJoin>("192.0.2.42", 17483), 0);
    int seq = meshDrain(0)["last_seq"];
    ASSERT_EQ(relaysIn(meshDrain(0)).size(), 2u) << "the opening pair, and no answer to the earlier reply";
    // Moves the cursor past the join and the opening pair, so that each drain in the loop holds
    // only what the latest local reply caused.
    seq = meshDrain(0)["last_seq"];

    // Runs one reply past the limit: the first three get one answer each, the fourth none.
    for (int reply = 1; reply <= 4; ++reply) {
        SCOPED_TRACE(reply);
        localReply("reply number " + std::to_string(reply));
        const nlohmann::json drain = meshDrain(seq);
        seq = drain["last_seq"];
        const nlohmann::json answers = relaysIn(drain);
        if (reply <= 3) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0]["role"], "assistant");
            EXPECT_FALSE(answers[0]["text"].get<std::string>().empty());
        } else {
            EXPECT_TRUE(answers.empty()) << "the ping-pong is bounded";
        }
    }

    // A new join starts a new conversation.
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshJoin>("192.0.2.42", 17483), 0);
    meshStatus();
    localReply("after the new join");
    // The cursor still stands where the fourth reply left it. The new join event is in this drain
    // too, but relaysIn leaves it out. That an answer comes at all shows that the limit counts
    // afresh with each join.
    EXPECT_EQ(relaysIn(meshDrain(seq)).size(), 3u) << "the new pair and one answer";
}

TEST_F(Mesh, DisconnectQueuesALeaveDropsThePendingRelaysAndKeepsTheChannel) {
    // This device hosts a channel as well, so the test can tell leaving a peer from closing the
    // channel.
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshHostStart>(17483), 0);
    // The clock is stopped before the join, so the opening pair cannot fall due before the
    // disconnect, however slowly the test runs.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshJoin>("192.0.2.42", 17483), 0);
    call<KessalExport::KessalZarnikMeshDisconnect>();
    ASSERT_EQ(control(R"({"advance_ms": 10000})"), 0);  // long past the opening pair's 3 s

    const nlohmann::json drain = meshDrain(0);
    // Only the join and the leave are queued. The pair would have fallen due in the 10 s, so the
    // disconnect must have dropped it.
    ASSERT_EQ(drain["events"].size(), 2u);
    EXPECT_EQ(drain["events"][1]["type"], "leave");
    EXPECT_EQ(drain["events"][1]["device"], "sim-desk");
    const nlohmann::json status = meshStatus();
    EXPECT_EQ(status["hosting"], true);
    EXPECT_EQ(status["connected"], false);
    EXPECT_EQ(status["peers"], nlohmann::json::array());
    EXPECT_TRUE(relaysIn(meshDrain(0)).empty());
}

TEST_F(Mesh, SettingsAndProfileShowInTheStatus) {
    call<KessalExport::KessalZarnikMeshSetAutoRelay>(0);
    EXPECT_EQ(meshStatus()["auto_relay"], false);
    call<KessalExport::KessalZarnikMeshSetAutoRelay>(1);
    EXPECT_EQ(meshStatus()["auto_relay"], true);

    // Null names are accepted, and the status must return the profile exactly as it was given,
    // with all four keys.
    const nlohmann::json profile{
        {"emoji_name", nullptr}, {"emoji_file", nullptr}, {"lane", "zarnik"}, {"thread_style", "echo"}};
    setProfile(profile);
    EXPECT_EQ(meshStatus()["profile"], profile);
    // An array is valid JSON but not an object, so the earlier profile stays.
    call<KessalExport::KessalZarnikMeshSetProfileJSON>("[1]");
    EXPECT_EQ(meshStatus()["profile"], profile) << "a malformed profile is not taken";
    EXPECT_EQ(globalError(), "mesh profile is not a JSON object");
}

TEST_F(Mesh, JoiningOwnChannelLinksThisDeviceWithoutRelays) {
    // Delayed relays would be queued at once at this scale, so the single event found below shows
    // that none were planned.
    ASSERT_EQ(control(R"({"time_scale": 0})"), 0);
    setProfile({{"emoji_name", "Owl"}, {"emoji_file", "owl.png"}, {"lane", "zarnik"}});
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshHostStart>(17483), 0);
    ASSERT_EQ(call<KessalExport::KessalZarnikMeshJoin>("127.0.0.1", 17483), 0);

    const nlohmann::json drain = meshDrain(0);
    ASSERT_EQ(drain["events"].size(), 1u);
    // The join event carries the name from our own profile, since the peer is this device.
    EXPECT_EQ(drain["events"][0]["emoji_name"], "Owl");
    EXPECT_EQ(meshStatus()["peers"][0]["device"], meshStatus()["device"]);

    call<KessalExport::KessalZarnikMeshHostStop>();
    EXPECT_EQ(meshStatus()["connected"], false) << "closing the channel ends the link to it";
    // The drain starts after the join, so the first event it returns is the one that closing the
    // channel caused.
    EXPECT_EQ(meshDrain(drain["last_seq"])["events"][0]["type"], "leave");
}

}  // namespace
