#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/zozizadivo_storage.h"
#include "engine/kessal_engine.h"
#include "lan/entity_share_state.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace entity_share_state_test {

constexpr const char* kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";
constexpr const char* kQwen = "Qwen/Qwen3-0.6B";
constexpr const char* kSimDesk = "192.0.2.42";
constexpr const char* kDeskSmall = "HuggingFaceTB/SmolLM2-360M-Instruct";
constexpr const char* kDeskQwen = "Qwen/Qwen2.5-0.5B-Instruct";

// ASSERT in a helper leaves only the helper, so the test itself goes on after a failure here.
// Moving the clock ends no job by itself; the next read does.
void advance(int ms) {
    ASSERT_EQ(standin::control(nlohmann::json{{"advance_ms", ms}}.dump()), 0);
}

// Every poll of the task slot reads `task` until the override is cleared.
void forceTask(const nlohmann::json& task) {
    ASSERT_EQ(standin::control(nlohmann::json{{"reply", {{"KessalAIGetTaskJSON", task.dump()}}}}.dump()), 0);
}

void clearForcedTask() {
    ASSERT_EQ(standin::control(R"({"reply": {"KessalAIGetTaskJSON": null}})"), 0);
}

void forceStatus(const nlohmann::json& status) {
    ASSERT_EQ(standin::control(nlohmann::json{{"reply", {{"KessalAIEntityShareStatusJSON", status.dump()}}}}.dump()),
              0);
}

// A finished fetch whose result is `result` (a JSON text).
nlohmann::json finishedFetch(const nlohmann::json& result) {
    return {{"phase", "idle"}, {"progress", 1}, {"result", result.dump()}};
}

nlohmann::json catalogOf(const std::vector<std::string>& ids) {
    nlohmann::json catalog = nlohmann::json::array();
    for (const std::string& id : ids) {
        catalog.push_back({{"repo_id", id}, {"title", id}, {"bytes", 4096}});
    }
    return catalog;
}

std::string idsArg(const std::vector<std::string>& ids) {
    return standin::quoted(nlohmann::json(ids).dump());
}

QStringList qids(const std::vector<std::string>& ids) {
    QStringList list;
    for (const std::string& id : ids) {
        list << QString::fromStdString(id);
    }
    return list;
}

// The callbacks capture this object, so it must outlive the page state that holds them and must
// not be moved once services() was called.
struct FakeShareScreen {
    std::vector<std::pair<QString, std::chrono::milliseconds>> notices;
    std::vector<QString> copied;

    EntityShareServices services() {
        EntityShareServices s;
        s.notice = [this](const AppNotice& notice) { notices.emplace_back(notice.text, notice.duration); };
        s.copyToClipboard = [this](const QString& text) { copied.push_back(text); };
        s.pollIntervalMs = 0;
        return s;
    }
};

}  // namespace entity_share_state_test

using namespace entity_share_state_test;

// A reset stand-in on the manual clock, a temporary save folder and the page's state over the shared engine.
class EntityShareStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
        // Set before the page exists because installLocal() stores models before the page has
        // booted.
        engine().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    }
    void TearDown() override {
        // The page goes first, while the engine it refers to still gives this test's answers; the
        // reset then drops overrides that would leak into the next test.
        m_state.reset();
        standin::reset();
    }

    static KessalEngine& engine() { return KessalEngine::instance(); }

    EntitySharePageState& page() {
        // Built on first use, so a test can install models or arm failures before the page exists,
        // and then kept for the whole test.
        if (!m_state) {
            m_state = std::make_unique<EntitySharePageState>(engine(), screen.services());
        }
        return *m_state;
    }
    // A local standalone .entity model: downloaded and converted by the stand-in.
    static void installLocal(const std::string& repoId) {
        // Both jobs use the one task slot. Reading the slot after the first advance is more than a
        // check: it ends the download before the conversion is asked for.
        ASSERT_EQ(engine().aiDownloadModel(repoId), 0);
        advance(5'000);
        // A job ends when the slot is read after its time.
        ASSERT_EQ(engine().aiTask().value("phase", std::string()), "idle");
        ASSERT_EQ(engine().aiConvertEntity(repoId), 0);
        advance(5'000);
        EXPECT_EQ(engine().aiTask().value("phase", std::string()), "idle");
    }
    // Boots the page and lets the engine's listing of local models finish.
    void boot() {
        // Boot completes in the event loop, which qWaitFor runs. The listing of models takes time
        // on the manual clock instead, hence the separate advance and poll.
        page().start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page().booting(); }, 10'000));
        advance(400);
        page().pollTick();
    }
    // Connects and waits until the fetch was started after the one yield.
    void startConnect(const std::optional<QString>& host = std::nullopt,
                      const std::optional<std::int32_t>& port = std::nullopt) {
        // connectTo() only marks the page as connecting; the call to the engine comes from a later
        // turn of the event loop. The count is taken first to recognise the new call, and the wait
        // also ends when connecting stops, as it does when the start is refused.
        const int before = standin::callCount("KessalAIEntityShareFetchCatalogStart");
        page().connectTo(host, port);
        ASSERT_TRUE(page().connecting());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return standin::callCount("KessalAIEntityShareFetchCatalogStart") > before || !page().connecting(); },
            10'000));
    }
    // Connects to sim-desk and lets the fetch end.
    void connectToSimDesk() {
        page().setIpText(kSimDesk);
        startConnect();
        advance(1'000);
        page().pollTick();
        ASSERT_FALSE(page().connecting());
        ASSERT_EQ(page().catalog().size(), 2u);
    }
    void runTask() {
        // The clock passes the whole job before the single poll, so without an earlier pollTick()
        // the page never sees it running.
        advance(20'000);
        page().pollTick();
    }

    FakeShareScreen screen;

private:
    TempSaveFolder m_folder;
    std::unique_ptr<EntitySharePageState> m_state;
};

TEST_F(EntityShareStateTest, BootSetsTheModelsFolderAndPollsTheStatus) {
    page().start();
    EXPECT_TRUE(page().booting());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page().booting(); }, 10'000));
    EXPECT_EQ(standin::lastArgs("KessalSetAIStorageRoot"),
              std::vector<std::string>{standin::quoted(ZozizadivoStorage::modelsDir().toStdString())});
    EXPECT_EQ(standin::callCount("KessalSetJoltLib"), 1);
    EXPECT_EQ(standin::callCount("KessalAIEntityShareRefreshLocal"), 1);
    // No clock time has passed, so the listing is still loading, yet the boot has already read a
    // status with the local address.
    EXPECT_TRUE(page().status().localLoading);
    EXPECT_EQ(page().status().localIps, QStringList{"192.0.2.23"});
    EXPECT_EQ(page().port(), 17482);
}

TEST_F(EntityShareStateTest, TheOfferIsFilledOnceAndAnEmptiedOfferSurvivesPolls) {
    installLocal(kSmall);
    installLocal(kQwen);
    page().start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page().booting(); }, 10'000));
    // The listing still runs: nothing to offer yet.
    EXPECT_TRUE(page().offered().isEmpty());
    advance(400);
    page().pollTick();
    EXPECT_EQ(page().offered(), qids({kSmall, kQwen}));

    page().toggleAllOffered();
    EXPECT_TRUE(page().offered().isEmpty());
    // The list is not empty during these polls, so a page that filled any empty offer would tick
    // both models again. An offer emptied by the user has to be told apart from one not yet
    // filled.
    for (int i = 0; i < 3; ++i) {
        advance(500);
        page().pollTick();
    }
    EXPECT_TRUE(page().offered().isEmpty());
    // Unticking the last model is the same choice.
    page().setModelOffered(kQwen, true);
    page().setModelOffered(kQwen, false);
    page().pollTick();
    EXPECT_TRUE(page().offered().isEmpty());

    // Sharing on with the empty offer serves nothing.
    page().toggleServe(true);
    EXPECT_TRUE(page().status().serving);
    EXPECT_EQ(standin::lastArgs("KessalAIEntityShareSetOfferedJSON"), std::vector<std::string>{idsArg({})});
    EXPECT_TRUE(page().offered().isEmpty());
}

TEST_F(EntityShareStateTest, TheOfferFollowsTheLocalListAndIsLockedWhileServing) {
    installLocal(kSmall);
    installLocal(kQwen);
    boot();
    page().setModelOffered(kSmall, false);
    EXPECT_EQ(page().offered(), qids({kQwen}));
    EXPECT_EQ(entity_share::offerToggleLabel(page().offered().size(), 2), "Select all");
    // One of two is offered, so this adds the missing one at the end: the offer becomes kQwen,
    // kSmall and no longer follows the order of the list. The same order is sent to the engine
    // below.
    page().toggleAllOffered();
    EXPECT_EQ(page().offered(), qids({kQwen, kSmall}));

    page().toggleServe(true);
    EXPECT_EQ(standin::lastArgs("KessalAIEntityShareSetOfferedJSON"),
              std::vector<std::string>{idsArg({kQwen, kSmall})});
    EXPECT_EQ(standin::lastArgs("KessalAIEntityShareStart"), std::vector<std::string>{"17482"});
    // The edits below must have no effect, because the engine was given its list when sharing
    // started.
    EXPECT_FALSE(page().canEditOffer());
    page().setModelOffered(kQwen, false);
    page().toggleAllOffered();
    EXPECT_EQ(page().offered(), qids({kQwen, kSmall}));
    page().toggleServe(false);
    EXPECT_FALSE(page().status().serving);

    // A model the engine no longer lists leaves the offer.
    forceStatus({{"local_entities", catalogOf({kSmall})}});
    page().pollTick();
    EXPECT_EQ(page().offered(), qids({kSmall}));
    // A status without a list leaves the offer alone.
    forceStatus(nlohmann::json::object());
    page().pollTick();
    EXPECT_EQ(page().offered(), qids({kSmall}));
}

TEST_F(EntityShareStateTest, FailedStartsShowTheEngineError) {
    boot();
    // One failure carries a text and the other an empty one, for which the page uses its own
    // wording.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIEntityShareStart": {"status": -1, "error": "port in use"},
                                            "KessalAIEntityShareScanStart": {"status": -1, "error": ""}}})"),
              0);
    page().toggleServe(true);
    EXPECT_EQ(page().error(), QString("port in use"));
    EXPECT_FALSE(page().status().serving);
    page().scan();
    EXPECT_EQ(page().error(), QString("The scan could not start"));
    // Null lifts only the scan failure; the scan that now starts has to clear the old error as
    // well.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIEntityShareScanStart": null}})"), 0);
    page().scan();
    EXPECT_FALSE(page().error().has_value());
    EXPECT_TRUE(page().status().scanning);
    advance(2'500);
    page().pollTick();
    ASSERT_EQ(page().status().peers.size(), 1u);
    EXPECT_EQ(page().status().peers[0].ip, kSimDesk);
}

TEST_F(EntityShareStateTest, ConnectingFetchesTheCatalogAndChoosesEveryModel) {
    boot();
    page().setIpText(" 192.0.2.42 ");
    startConnect();
    EXPECT_EQ(standin::lastArgs("KessalAIEntityShareFetchCatalogStart"),
              (std::vector<std::string>{standin::quoted(kSimDesk), "17482"}));
    page().pollTick();
    EXPECT_TRUE(page().fetching());
    EXPECT_TRUE(page().busy());
    advance(1'000);
    page().pollTick();
    EXPECT_FALSE(page().connecting());
    EXPECT_EQ(page().host(), QString(kSimDesk));
    EXPECT_EQ(page().port(), 17482);
    ASSERT_EQ(page().catalog().size(), 2u);
    EXPECT_EQ(page().selected(), qids({kDeskSmall, kDeskQwen}));
    EXPECT_EQ(standin::callCount("KessalAIResetTask"), 1);
}

// Follows one port from input to download. In the first row the fetch goes to 17482, the reply
// reports 17490, and the download goes to 17490 on the same host; without a reported port the one
// used for the fetch stays.
TEST_F(EntityShareStateTest, ConnectResultsSetHostAndPort) {
    // The page connects to the device typed or picked; what the reply says of the host changes nothing.
    const struct {
        const char* name;
        const char* typed;
        std::optional<std::int32_t> peerPort;
        nlohmann::json result;
        const char* fetchedHost;
        std::int32_t fetchedPort;
        std::int32_t port;
    } cases[] = {
        {"reply host with a port",
         "192.0.2.42",
         std::nullopt,
         {{"catalog", catalogOf({"a/one"})}, {"host", "192.0.2.42:17490"}, {"port", 17490}},
         kSimDesk,
         17482,
         17490},
        {"reply without a port",
         "192.0.2.42",
         std::nullopt,
         {{"catalog", catalogOf({"a/one"})}, {"host", kSimDesk}},
         kSimDesk,
         17482,
         17482},
        {"reply naming another host",
         "192.0.2.42",
         std::nullopt,
         {{"catalog", catalogOf({"a/one"})}, {"host", "203.0.113.9"}},
         kSimDesk,
         17482,
         17482},
        {"typed host and port",
         "192.0.2.42:17490",
         std::nullopt,
         {{"catalog", catalogOf({"a/one"})}},
         kSimDesk,
         17490,
         17490},
        {"peer row's port", "192.0.2.42", 17491, {{"catalog", catalogOf({"a/one"})}}, kSimDesk, 17491, 17491},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page().setIpText(c.typed);
        // A row with a peer port passes host and port directly, as a picked peer would; the others
        // leave both out and rely on the typed text.
        startConnect(c.peerPort ? std::optional<QString>(c.typed) : std::nullopt, c.peerPort);
        EXPECT_EQ(standin::lastArgs("KessalAIEntityShareFetchCatalogStart"),
                  (std::vector<std::string>{standin::quoted(c.fetchedHost), std::to_string(c.fetchedPort)}));
        // The forced slot is already idle, so one poll ends the fetch without moving the clock.
        forceTask(finishedFetch(c.result));
        page().pollTick();
        clearForcedTask();
        EXPECT_FALSE(page().connecting());
        EXPECT_EQ(page().host(), QString(c.fetchedHost));
        EXPECT_EQ(page().port(), c.port);
        EXPECT_EQ(page().selected(), QStringList{"a/one"});
        page().download(false);
        EXPECT_EQ(
            standin::lastArgs("KessalAIEntityShareDownload"),
            (std::vector<std::string>{standin::quoted(c.fetchedHost), std::to_string(c.port), idsArg({"a/one"})}));
        // Drops the download just started, since a connect is refused while one is running.
        engine().aiResetTask();
        // The next case starts from the default port again.
        page().setIpText("192.0.2.42:17482");
        startConnect();
        // This reply gives no port, so the typed 17482 stays and replaces what the case before had
        // left.
        forceTask(finishedFetch({{"catalog", catalogOf({"a/one"})}}));
        page().pollTick();
        clearForcedTask();
        ASSERT_EQ(page().port(), 17482);
    }
}

TEST_F(EntityShareStateTest, ConnectFailuresEndTheConnectWithTheirText) {
    boot();
    // The rows run on one page, so each also checks that the previous error is gone: the task
    // without a result must end the connect with no error although the row before it left host
    // busy. The host stays empty since no connect has succeeded.
    const struct {
        const char* name;
        std::optional<nlohmann::json> task;  // none: the stand-in's own outcome
        const char* host;
        std::optional<QString> error;
    } cases[] = {
        {"unreachable device", std::nullopt, "192.0.2.99", QString("Connection refused")},
        {"task error", nlohmann::json{{"phase", "idle"}, {"error", "host busy"}}, kSimDesk, QString("host busy")},
        {"no result", nlohmann::json{{"phase", "idle"}}, kSimDesk, std::nullopt},
        {"result not JSON", nlohmann::json{{"phase", "idle"}, {"result", "{oops"}}, kSimDesk,
         QString("The device's reply is not JSON")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page().setIpText(c.host);
        startConnect();
        if (c.task) {
            forceTask(*c.task);
        } else {
            advance(1'000);
        }
        page().pollTick();
        clearForcedTask();
        EXPECT_FALSE(page().connecting());
        EXPECT_EQ(page().error(), c.error);
        EXPECT_TRUE(page().catalog().empty());
        EXPECT_FALSE(page().host().has_value());
    }
    page().setIpText("   ");
    // Blank text is refused at once, so connectTo() is called directly; startConnect() would fail
    // on its check that connecting has begun.
    page().connectTo();
    EXPECT_EQ(page().error(), QString("Enter an IP address"));
    EXPECT_FALSE(page().connecting());

    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIEntityShareFetchCatalogStart": {"status": -1,
                                                                                   "error": "no host given"}}})"),
              0);
    page().setIpText(kSimDesk);
    startConnect();
    EXPECT_FALSE(page().connecting());
    EXPECT_EQ(page().error(), QString("no host given"));
}

TEST_F(EntityShareStateTest, DownloadSendsTheSelectionOrEveryModel) {
    boot();
    page().download(true);
    EXPECT_EQ(page().error(), QString("Connect to a device first"));
    page().setIpText(kSimDesk);
    startConnect();
    forceTask(finishedFetch({{"catalog", catalogOf({"a/one", "b/two", "c/three"})}}));
    page().pollTick();
    clearForcedTask();
    EXPECT_EQ(page().selected(), qids({"a/one", "b/two", "c/three"}));

    // The rows build on each other, as ticks carry over. After b/two is unticked, the fourth row
    // removes a/one and c/three and leaves nothing, yet download all still sends the single id *.
    // The last row unticks nothing more and is refused because the selection is already empty.
    const struct {
        const char* name;
        std::vector<std::string> untick;
        bool all;
        std::optional<std::vector<std::string>> sent;  // none: refused before the engine
    } cases[] = {
        {"all three chosen", {}, false, std::vector<std::string>{"a/one", "b/two", "c/three"}},
        {"download all", {}, true, std::vector<std::string>{"*"}},
        {"one unticked", {"b/two"}, false, std::vector<std::string>{"a/one", "c/three"}},
        {"all unticked, download all", {"a/one", "c/three"}, true, std::vector<std::string>{"*"}},
        {"all unticked", {}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& id : c.untick) {
            page().setModelSelected(QString::fromStdString(id), false);
        }
        const int before = standin::callCount("KessalAIEntityShareDownload");
        page().download(c.all);
        if (!c.sent) {
            EXPECT_EQ(standin::callCount("KessalAIEntityShareDownload"), before);
            EXPECT_EQ(page().error(), QString("Select at least one model"));
            continue;
        }
        EXPECT_EQ(standin::lastArgs("KessalAIEntityShareDownload"),
                  (std::vector<std::string>{standin::quoted(kSimDesk), "17482", idsArg(*c.sent)}));
        engine().aiResetTask();
    }
}

TEST_F(EntityShareStateTest, AHostilePeersIdNeverBecomesAPath) {
    ASSERT_EQ(standin::control(R"({"share_hostile_peer": true})"), 0);
    boot();
    connectToSimDesk();
    for (const auto& model : page().catalog()) {
        EXPECT_NE(model.repoId, "../escape");
    }
    // Download all sends * and not the filtered ids, so the check of the written files below
    // covers more than the page's own filter.
    page().download(true);
    runTask();
    EXPECT_FALSE(page().error().has_value());
    // Every file written lies inside the models folder.
    const QString models = QDir(ZozizadivoStorage::modelsDir()).canonicalPath();
    // The search begins two levels above the models folder, so that a file that got out through ..
    // would be found. Both paths are canonical because the prefix test compares them as text.
    const QString documents = QDir(ZozizadivoStorage::modelsDir() + "/../..").canonicalPath();
    QDirIterator files(documents, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int entities = 0;
    while (files.hasNext()) {
        const QString file = QFileInfo(files.next()).canonicalFilePath();
        EXPECT_FALSE(file.contains("escape")) << file.toStdString();
        if (file.endsWith(".entity")) {
            // The slash keeps a sibling folder whose name merely starts the same from matching.
            EXPECT_TRUE(file.startsWith(models + "/")) << file.toStdString();
            ++entities;
        }
    }
    // Without the count, a download that wrote nothing would pass the loop.
    EXPECT_EQ(entities, 2);

    // A catalog that carries the id anyway: it is neither shown nor chosen nor sent.
    engine().aiResetTask();
    startConnect();
    forceTask(finishedFetch({{"catalog", catalogOf({"../escape", kDeskSmall})}}));
    page().pollTick();
    clearForcedTask();
    ASSERT_EQ(page().catalog().size(), 1u);
    EXPECT_EQ(page().selected(), qids({kDeskSmall}));
    page().download(false);
    EXPECT_EQ(standin::lastArgs("KessalAIEntityShareDownload"),
              (std::vector<std::string>{standin::quoted(kSimDesk), "17482", idsArg({kDeskSmall})}));
}

TEST_F(EntityShareStateTest, AFinishedDownloadsErrorIsShown) {
    boot();
    connectToSimDesk();
    page().download(false);
    page().pollTick();
    EXPECT_TRUE(page().downloading());
    // A connect now would reset the task slot under the download.
    const int resets = standin::callCount("KessalAIResetTask");
    page().connectTo(QString(kSimDesk));
    EXPECT_FALSE(page().connecting());
    EXPECT_EQ(standin::callCount("KessalAIResetTask"), resets);
    runTask();
    EXPECT_FALSE(page().downloading());
    EXPECT_FALSE(page().error().has_value());
    page().pollTick();
    EXPECT_FALSE(page().error().has_value());

    // The device went away after the catalog came.
    ASSERT_EQ(standin::control(R"({"lan": "off"})"), 0);
    // The catalog is still on the page, so the download starts and the refusal arrives through the
    // task's error.
    page().download(true);
    runTask();
    EXPECT_EQ(page().error(), QString("Connection refused"));

    // A download that starts and ends between two polls shows its error too.
    ASSERT_EQ(standin::control(R"({"lan": "on"})"), 0);
    ASSERT_EQ(standin::control(R"({"task_fail": "share_download"})"), 0);
    page().download(false);
    runTask();
    EXPECT_EQ(page().error(), QString("Simulated share_download failure"));
}

TEST_F(EntityShareStateTest, CopyingTheFirstIpSaysSoForASecond) {
    boot();
    page().copyFirstIp();
    EXPECT_EQ(screen.copied, std::vector<QString>{"192.0.2.23"});
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_EQ(screen.notices[0].first, "IP copied");
    EXPECT_EQ(screen.notices[0].second, std::chrono::seconds(1));
}

TEST_F(EntityShareStateTest, AClosedPageNeitherPollsNorActs) {
    boot();
    page().close();
    // Counted after the close, so the polls made during boot do not matter.
    const int polls = standin::callCount("KessalAIEntityShareStatusJSON");
    page().pollTick();
    page().scan();
    page().setIpText(kSimDesk);
    page().connectTo();
    // A connect reaches the engine only from the event loop, so it must run once before the
    // missing call proves anything.
    QCoreApplication::processEvents();
    EXPECT_EQ(standin::callCount("KessalAIEntityShareStatusJSON"), polls);
    EXPECT_EQ(standin::callCount("KessalAIEntityShareScanStart"), 0);
    EXPECT_EQ(standin::callCount("KessalAIEntityShareFetchCatalogStart"), 0);
}
