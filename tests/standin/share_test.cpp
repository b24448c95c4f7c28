// Model sharing: the local listing, serving, and a peer's catalog and models copied through the AI task slot,
// with model ids from a peer checked before they name any file.

#include <string>
#include <vector>

#include <QDir>

#include <gtest/gtest.h>

#include "standin/lan_fixture.h"

namespace {

// Tests sharing models between devices: listing and offering local ones, and fetching a peer's
// catalog and models as tasks. Starting a task returns a status at once, and the outcome is read
// from the task record after waitIdle(). Bad arguments are refused by the starting call itself,
// while connection failures and models the host lacks end up as an error in the record. Fetches
// and downloads share one task slot, so a test lets one finish before it starts the next.
constexpr const char* kPeerSmall = "HuggingFaceTB/SmolLM2-360M-Instruct";
constexpr const char* kPeerQwen = "Qwen/Qwen2.5-0.5B-Instruct";

class Share : public LanStandinTest {
protected:
    static int32_t download(const char* host, const nlohmann::json& ids, int32_t port = 17482) {
        // A braced list such as {"*"} arrives as the JSON array ["*"]. The dumped text is a
        // temporary that lives until the call returns.
        return call<KessalExport::KessalAIEntityShareDownload>(host, port, ids.dump().c_str());
    }

    static std::vector<std::string> idsOf(const nlohmann::json& models) {
        std::vector<std::string> ids;
        // Keeps the order of the rows, so comparing the ids checks the order too.
        for (const auto& model : models) {
            ids.push_back(model["repo_id"]);
        }
        return ids;
    }

    // The catalog that a fetch from the host brings, or the task error.
    static nlohmann::json fetch(const char* host, int32_t port = 17482) {
        call<KessalExport::KessalAIResetTask>();
        const auto start = [host, port] {
            return call<KessalExport::KessalAIEntityShareFetchCatalogStart>(host, port);
        };
        EXPECT_EQ(phaseSetBy(start), "share_connect");
        const nlohmann::json record = waitIdle();
        // The error is wrapped so that both branches have the same type. A failed fetch therefore
        // returns a bare JSON string, which tests compare directly with the message.
        return record.contains("error") ? nlohmann::json(record["error"]) : resultOf(record);
    }
};

TEST_F(Share, LocalModelsAreListedAfterARefreshAndOfferedWhileServing) {
    installModel(kSmallModel);
    EXPECT_EQ(shareStatus()["local_entities"], nlohmann::json::array()) << "nothing is listed before a refresh";

    call<KessalExport::KessalAIEntityShareRefreshLocal>();
    // The refresh goes on after its call returns, so the list is read once loading has ended.
    ASSERT_TRUE(waitFor([] { return shareStatus()["local_loading"] == false; }));
    const nlohmann::json local = shareStatus()["local_entities"];
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0]["repo_id"], kSmallModel);
    EXPECT_EQ(local[0]["dtype"], "Q4");
    EXPECT_GT(local[0]["bytes"].get<int64_t>(), 0);
    EXPECT_FALSE(local[0]["title"].get<std::string>().empty());

    const std::string offer = nlohmann::json::array({kSmallModel}).dump();
    EXPECT_EQ(call<KessalExport::KessalAIEntityShareSetOfferedJSON>(offer.c_str()), 0);
    EXPECT_EQ(call<KessalExport::KessalAIEntityShareStart>(17482), 0);
    const nlohmann::json serving = shareStatus();
    EXPECT_EQ(serving["serving"], true);
    EXPECT_EQ(serving["port"], 17482);
    EXPECT_EQ(serving["offered"], nlohmann::json::array({kSmallModel}));
    EXPECT_EQ(idsOf(fetch("127.0.0.1")["catalog"]), std::vector<std::string>{kSmallModel});

    // One unsafe id, one entry that is not a string, one value that is not an array and one text
    // that is not JSON.
    for (const char* bad : {R"(["../escape"])", R"([3])", "{}", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(call<KessalExport::KessalAIEntityShareSetOfferedJSON>(bad), -1);
    }
    // A refused offer leaves the earlier one in place.
    EXPECT_EQ(shareStatus()["offered"], nlohmann::json::array({kSmallModel}));

    // An empty array is a valid offer, unlike "{}". The service still answers, with an empty
    // catalog instead of a refused connection.
    ASSERT_EQ(call<KessalExport::KessalAIEntityShareSetOfferedJSON>("[]"), 0);
    EXPECT_EQ(fetch("127.0.0.1")["catalog"], nlohmann::json::array()) << "an empty offer serves nothing";
    call<KessalExport::KessalAIEntityShareStop>();
    EXPECT_EQ(shareStatus()["serving"], false);
}

TEST_F(Share, FetchAndDownloadThroughTheTaskSlotAddTheModels) {
    const nlohmann::json connect = fetch("192.0.2.42");
    EXPECT_EQ(connect["host"], "192.0.2.42");
    EXPECT_EQ(connect["port"], 17482);
    EXPECT_EQ(idsOf(connect["catalog"]), (std::vector<std::string>{kPeerSmall, kPeerQwen}));
    for (const auto& model : connect["catalog"]) {
        EXPECT_EQ(model["dtype"], "Q4");
        EXPECT_GT(model["bytes"].get<int64_t>(), 0);
    }

    // "*" asks for everything the peer offers, and the models arrive in the order of its catalog.
    ASSERT_EQ(download("192.0.2.42", {"*"}), 0);
    const nlohmann::json record = waitIdle();
    ASSERT_FALSE(record.contains("error")) << record.dump();
    EXPECT_EQ(resultOf(record)["downloaded"], nlohmann::json::array({kPeerSmall, kPeerQwen}));
    for (const char* id : {kPeerSmall, kPeerQwen}) {
        SCOPED_TRACE(id);
        const nlohmann::json entry = catalogEntry(id);
        EXPECT_EQ(entry["entity_exists"], true);
        EXPECT_EQ(entry["standalone_entity"], true);
    }
}

TEST_F(Share, DownloadShowsItsProgressPerModel) {
    // Set before the download so that it stays at its first file while the record is read and the
    // second download is tried.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(download("192.0.2.42", {kPeerQwen, kPeerSmall}), 0);
    const nlohmann::json record = task();
    EXPECT_EQ(record["phase"], "share_download");
    // Files follow the order of the request, so Qwen comes first here although the peer's catalog
    // lists it second. The index counts from 1.
    EXPECT_EQ(record["repo_id"], kPeerQwen);
    EXPECT_EQ(record["file_index"], 1);
    EXPECT_EQ(record["file_total"], 2);
    EXPECT_EQ(record["bytes_total"], 627'000'000);
    EXPECT_EQ(record["detail"], "Downloading Qwen2.5 0.5B Instruct (1/2)");
    EXPECT_EQ(download("192.0.2.42", {kPeerSmall}), -3) << "the one task slot is taken";
}

TEST_F(Share, ModelIdsFromAPeerAreCheckedBeforeTheyNameAFile) {
    ASSERT_EQ(control(R"({"share_hostile_peer": true})"), 0);
    EXPECT_EQ(idsOf(fetch("192.0.2.42")["catalog"]), (std::vector<std::string>{kPeerSmall, kPeerQwen}))
        << "the unsafe entry is refused";

    // An unsafe id given by the caller is refused by the call itself, with the message in the
    // global error.
    EXPECT_EQ(download("192.0.2.42", {"../escape"}), -1);
    EXPECT_EQ(globalError(), "bad repo id");
    // With "*" the ids come from the peer and not from the caller, so the unsafe entry could get
    // in this way as well. The result must name the other two alone.
    ASSERT_EQ(download("192.0.2.42", {"*"}), 0);
    EXPECT_EQ(resultOf(waitIdle())["downloaded"], nlohmann::json::array({kPeerSmall, kPeerQwen}));
    // An id like "../escape" would lead out of the models directory, so the directory around it
    // must hold nothing else.
    EXPECT_EQ(QDir(outerDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"models"});
}

TEST_F(Share, FailedConnectionsAndUnofferedModelsEndTheTaskWithAnError) {
    EXPECT_EQ(fetch("10.0.0.5"), "Connection refused");
    EXPECT_EQ(fetch("127.0.0.1"), "Connection refused") << "this device does not serve";

    // The start succeeds even though the host refuses. The failure arrives later, in the record.
    ASSERT_EQ(download("10.0.0.5", {"*"}), 0);
    EXPECT_EQ(waitIdle()["error"], "Connection refused");
    ASSERT_EQ(download("192.0.2.42", {"owner/other"}), 0);
    EXPECT_EQ(waitIdle()["error"], "The host does not offer owner/other");

    // An empty list, a text that is not JSON and a list with a number in it are refused by the
    // call itself.
    for (const char* ids : {"[]", "not json", R"(["a/b", 1])"}) {
        SCOPED_TRACE(ids);
        EXPECT_EQ(call<KessalExport::KessalAIEntityShareDownload>("192.0.2.42", 17482, ids), -1);
    }
}

}  // namespace
