// The multiplex: hosting needs a converted model and fills its slots (sim-phone joins), a client's remote reply
// streams word by word to its end, and a busy host ends a request with an error event.

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "standin/lan_fixture.h"

namespace {

class Plex : public LanStandinTest {
protected:
    static int32_t hostStart(const char* repoId, int32_t backend, int32_t clientSlots) {
        return call<KessalExport::KessalPlexHostStart>(repoId, backend, clientSlots, 17485);
    }

    // Keeps the error events in their order and passes over other types, so a test can compare the
    // whole result with an expected array.
    static nlohmann::json errorEvents(const nlohmann::json& drain) {
        nlohmann::json errors = nlohmann::json::array();
        for (const auto& event : drain["events"]) {
            if (event["type"] == "error") {
                errors.push_back(event);
            }
        }
        return errors;
    }
};

TEST_F(Plex, HostStartNeedsAConvertedModelAndSaneSettings) {
    struct Refusal {
        const char* repoId;
        int32_t backend;
        int32_t clientSlots;
        const char* error;
    };
    // Nothing is installed yet, so the first row gets as far as the missing model file, while the
    // second is refused for the form of its id.
    const Refusal refusals[] = {
        {kSmallModel, 1, 4, "No .entity file for HuggingFaceTB/SmolLM2-135M-Instruct"},
        {"../escape", 1, 4, "bad repo id"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.repoId);
        EXPECT_EQ(hostStart(refusal.repoId, refusal.backend, refusal.clientSlots), -1);
        EXPECT_EQ(globalError(), refusal.error);
    }
    installModel(kSmallModel);
    // The model is installed now, so the settings alone cause the refusals: the first two pairs
    // vary the slot count, the last two the backend.
    for (const auto& [backend, clientSlots] : {std::pair{1, 0}, std::pair{1, 9}, std::pair{3, 4}, std::pair{-1, 4}}) {
        SCOPED_TRACE(std::to_string(backend) + " " + std::to_string(clientSlots));
        EXPECT_EQ(hostStart(kSmallModel, backend, clientSlots), -1);
    }
    EXPECT_EQ(plexStatus()["hosting"], false);
}

TEST_F(Plex, HostedModelGetsSimPhoneAsItsFirstClient) {
    installModel(kSmallModel);
    ASSERT_EQ(hostStart(kSmallModel, 2, 4), 0);
    const nlohmann::json hosting = plexStatus();
    EXPECT_EQ(hosting["hosting"], true);
    EXPECT_EQ(hosting["repo_id"], kSmallModel);
    EXPECT_EQ(hosting["backend"], "cpu_simd");
    EXPECT_EQ(hosting["slots_max"], 4);
    EXPECT_EQ(hosting["port"], 17485);
    EXPECT_EQ(hostStart(kSmallModel, 2, 4), -1) << "one host at a time";

    // The simulated client joins some time after the start, so the count is polled instead of read
    // once.
    ASSERT_TRUE(waitFor([] { return plexStatus()["slots_used"] == 1; }));
    EXPECT_EQ(plexStatus()["clients"], nlohmann::json::parse(R"([{"device": "sim-phone", "slot_id": "1"}])"));

    call<KessalExport::KessalPlexHostStop>();
    const nlohmann::json stopped = plexStatus();
    EXPECT_EQ(stopped["hosting"], false);
    EXPECT_FALSE(stopped.contains("slots_max")) << "the host tab's own count shows while not hosting";
    EXPECT_FALSE(stopped.contains("backend"));
}

TEST_F(Plex, ClientReplyStreamsWordByWordToItsEnd) {
    EXPECT_EQ(call<KessalExport::KessalPlexClientGenerate>("Hello?", 64, ""), -1) << "not connected";
    ASSERT_EQ(call<KessalExport::KessalPlexJoin>("192.0.2.42", 17485, ""), 0);
    const nlohmann::json joined = plexStatus();
    EXPECT_EQ(joined["connected"], true);
    EXPECT_EQ(joined["remote_host"], "192.0.2.42");
    EXPECT_EQ(joined["remote_repo"], kSmallModel);
    EXPECT_EQ(joined["remote_backend"], "gpu");

    // Read in pieces while it streams: the clock moves a word's time (50 ms) between reads.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalPlexClientGenerate>("Tell me about the planets", 64, ""), 0);
    std::string text;
    // -1 makes the first status read count as a change, which is why the check after the loop asks
    // for more than one.
    int64_t seq = -1;
    int changes = 0;
    // The bound keeps a stream that never ends from hanging the test: 1000 steps of 50 ms give it
    // 50 seconds of manual time.
    for (int step = 0; step < 1000 && plexStatus()["stream_done"] == false; ++step) {
        const nlohmann::json status = plexStatus();
        const std::string now = status["stream_text"];
        // Compares just the prefix as long as the last recorded text. After "Tell me", the text
        // "Tell me about" passes, while "Tell us" or a shorter text fails.
        EXPECT_EQ(now.compare(0, text.size(), text), 0) << "the text only grows: " << now;
        if (status["stream_seq"].get<int64_t>() != seq) {
            seq = status["stream_seq"];
            text = now;
            ++changes;
        }
        ASSERT_EQ(control(R"({"advance_ms": 50})"), 0);
    }
    const nlohmann::json done = plexStatus();
    EXPECT_EQ(done["stream_done"], true);
    EXPECT_EQ(done["stream_active"], false);
    EXPECT_NE(done["stream_text"].get<std::string>().find("Tell me about the planets"), std::string::npos);
    EXPECT_GT(changes, 1) << "the reply arrived in pieces";
    EXPECT_TRUE(errorEvents(plexDrain()).empty());

    // The next request starts from an empty stream.
    ASSERT_EQ(call<KessalExport::KessalPlexClientGenerate>("Again", 64, ""), 0);
    // The clock is still manual and has not been advanced since the request, so no word has
    // arrived yet.
    const nlohmann::json next = plexStatus();
    EXPECT_EQ(next["stream_text"], "");
    EXPECT_EQ(next["stream_done"], false);
    EXPECT_EQ(next["stream_active"], true);
    EXPECT_EQ(call<KessalExport::KessalPlexClientGenerate>("Overlap", 64, ""), -1);
}

TEST_F(Plex, BusyHostEndsTheRequestWithAnErrorEventHandedOverOnce) {
    // The error is armed before the request, which then ends at once: the status below is read
    // without any waiting or clock step.
    ASSERT_EQ(control(R"({"plex_error": true})"), 0);
    ASSERT_EQ(call<KessalExport::KessalPlexJoin>("192.0.2.42", 17485, ""), 0);
    ASSERT_EQ(call<KessalExport::KessalPlexClientGenerate>("Hello", 64, ""), 0);

    const nlohmann::json status = plexStatus();
    EXPECT_EQ(status["stream_done"], true);
    EXPECT_EQ(status["stream_active"], false);
    EXPECT_EQ(status["stream_text"], "");
    EXPECT_EQ(errorEvents(plexDrain()),
              nlohmann::json::parse(R"([{"type": "error", "error": "host busy", "seq": 2}])"));
    // Draining takes the events out, so a second drain finds none.
    EXPECT_TRUE(plexDrain()["events"].empty());
}

TEST_F(Plex, ClientOfOwnHostTakesASlotAndGivesItBack) {
    installModel(kSmallModel);
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);  // sim-phone does not join
    // There is a single slot, so sim-phone would compete with the client for it if the clock ran.
    ASSERT_EQ(hostStart(kSmallModel, 0, 1), 0);
    ASSERT_EQ(call<KessalExport::KessalPlexJoin>("127.0.0.1", 17485, ""), 0);
    // The joined host is this device, so the remote backend is the one just hosted: 0 reads as
    // "cpu", as 2 reads as "cpu_simd" above.
    EXPECT_EQ(plexStatus()["remote_backend"], "cpu");
    EXPECT_EQ(plexStatus()["slots_used"], 1);
    EXPECT_EQ(call<KessalExport::KessalPlexJoin>("192.0.2.23", 17485, ""), 0) << "a new join leaves the old slot";
    call<KessalExport::KessalPlexDisconnect>();
    EXPECT_EQ(plexStatus()["slots_used"], 0);
    EXPECT_EQ(plexStatus()["connected"], false);
}

}  // namespace
