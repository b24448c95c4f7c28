#include "models/ai_models_page_state.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "models/models_page_rules.h"
#include "support/failing_files.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace models_page_state_test {

constexpr const char* kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";

// The pipeline sheet as the page sees it: each opening is recorded and stays open until the test closes it.
struct FakeSheets {
    struct Opened {
        KessalJson entry;
        KessalJson task;
        std::function<void()> onChanged;
        std::shared_ptr<QPromise<void>> closing;
    };
    std::vector<Opened> opened;

    // The future stays unfinished until a test calls finish on closing. The recorded shared
    // pointer also keeps the promise alive: a QPromise destroyed before it finishes cancels its
    // future, which would look like the sheet ending by itself.
    QFuture<void> open(const KessalJson& entry, std::function<void()> onChanged, const KessalJson& task) {
        auto closing = std::make_shared<QPromise<void>>();
        closing->start();
        opened.push_back({entry, task, std::move(onChanged), closing});
        return closing->future();
    }
};

class ModelsPageStateTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override {
        m_page.reset();
        standin::reset();
    }

    // The interval counts in the call that creates the state and is ignored afterwards. A test
    // that wants the timer therefore passes it first, here or through boot, and later calls with
    // no argument return the same object.
    AIModelsPageState& page(int pollIntervalMs = 0) {
        if (!m_page) {
            AIModelsPageServices services;
            services.openPipelineSheet = [this](const KessalJson& entry, std::function<void()> onChanged,
                                                const KessalJson& task) {
                return sheets.open(entry, std::move(onChanged), task);
            };
            // Reads the flag at the time of the call, so a test can hide the page in the middle of
            // a run.
            services.mounted = [this] { return shown; };
            services.pollIntervalMs = pollIntervalMs;
            m_page = std::make_unique<AIModelsPageState>(KessalEngine::instance(), std::move(services));
        }
        return *m_page;
    }
    // Starts the boot and waits until it has ended one way or the other.
    bool boot(int pollIntervalMs = 0) {
        page(pollIntervalMs).start();
        // True after a failed boot as well, so callers still have to check the phase; false means
        // the wait ran out.
        return waitUntil([this] { return m_page->phase() != AIModelsPageState::Phase::booting; });
    }
    // Runs the event loop while it waits, which the boot needs to make progress, and gives up
    // after 20 seconds.
    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }
    // A fatal assertion leaves this helper alone; the test that called it carries on, with the
    // failure recorded.
    static void control(const std::string& json) { ASSERT_EQ(standin::control(json), 0) << json; }

    std::vector<std::string> repoIds() const {
        std::vector<std::string> ids;
        for (const KessalJson& entry : m_page->catalog()) {
            ids.push_back(entry.value("repo_id", std::string()));
        }
        return ids;
    }
    // The status line of the model's row as the page would show it now.
    QString statusOf(const std::string& repoId) const {
        for (const KessalJson& entry : m_page->catalog()) {
            if (entry.value("repo_id", std::string()) == repoId) {
                return models_page::statusLine(entry, m_page->task());
            }
        }
        // A job's detail can make the status empty, so a missing row gets a text of its own.
        return QStringLiteral("<no row>");
    }

    TempSaveFolder folder;
    FakeSheets sheets;
    bool shown = true;

private:
    std::unique_ptr<AIModelsPageState> m_page;
};

TEST_F(ModelsPageStateTest, BootSetsTheModelsFolderAsStorageRootThenListsTheCatalogAndReadsTheTask) {
    AIModelsPageState& state = page();
    EXPECT_TRUE(state.loading());
    ASSERT_TRUE(boot());
    EXPECT_EQ(state.phase(), AIModelsPageState::Phase::ready);
    EXPECT_EQ(state.modelsDir(), folder.path("models"));
    EXPECT_FALSE(state.error().has_value());
    EXPECT_EQ(repoIds(), (std::vector<std::string>{kSmall, "Qwen/Qwen3-0.6B", "microsoft/bitnet-b1.58-2B-4T",
                                                   "microsoft/bitnet-b1.58-2B-4T-bf16"}));

    // Other exports may be called in between. What counts is the relative order of these four,
    // with the storage root set before the catalog is read.
    std::vector<std::string> steps;
    for (const std::string& name : standin::calledExports()) {
        if (name == "KessalSetJoltLib" || name == "KessalSetAIStorageRoot" || name == "KessalAIGetCatalogJSON" ||
            name == "KessalAIGetTaskJSON") {
            steps.push_back(name);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"KessalSetJoltLib", "KessalSetAIStorageRoot", "KessalAIGetCatalogJSON",
                                               "KessalAIGetTaskJSON"}));
    const nlohmann::json log = standin::callLog();
    const auto root = std::find_if(log.begin(), log.end(),
                                   [](const auto& call) { return call["export"] == "KessalSetAIStorageRoot"; });
    ASSERT_NE(root, log.end());
    // The log keeps arguments as JSON text, so the expected path is dumped too and gets its quotes
    // and escapes.
    EXPECT_EQ((*root)["args"].get<std::vector<std::string>>(),
              std::vector<std::string>{nlohmann::json(folder.path("models").toStdString()).dump()});
}

TEST_F(ModelsPageStateTest, ThePollShowsARunningDownloadWhileTheCatalogWaitsForARefresh) {
    ASSERT_TRUE(boot());
    AIModelsPageState& state = page();
    const QString before = statusOf(kSmall);
    control(R"({"clock": "manual"})");
    ASSERT_EQ(KessalEngine::instance().aiDownloadModel(kSmall), 0);
    control(R"({"advance_ms": 750})");  // a quarter of the 3 s download: the second of six files
    state.pollTask();
    EXPECT_EQ(statusOf(kSmall), "Downloading 2 of 6…");
    EXPECT_EQ(statusOf("Qwen/Qwen3-0.6B"), models_page::statusLine(state.catalog()[1], KessalJson::object()));

    control(R"({"advance_ms": 3000})");
    state.pollTask();
    EXPECT_EQ(statusOf(kSmall), before) << "the end of a job shows only with the next catalog read";
    state.refreshCatalog();
    EXPECT_EQ(statusOf(kSmall), "Downloaded — tap to convert");
}

TEST_F(ModelsPageStateTest, ThePollRunsOnItsTimerUntilThePageCloses) {
    ASSERT_TRUE(boot(20));
    AIModelsPageState& state = page();
    EXPECT_TRUE(state.pollRunning());
    control(R"({"clock": "manual"})");
    ASSERT_EQ(KessalEngine::instance().aiDownloadModel(kSmall), 0);
    // The test has not polled by hand up to here, so the timer must have fetched this.
    EXPECT_TRUE(waitUntil([&] { return state.task().value("phase", std::string()) == "download"; }));

    state.close();
    EXPECT_FALSE(state.pollRunning());
    // Changes the engine's task behind the closed page: a read that still got through would
    // replace the download phase checked below.
    KessalEngine::instance().aiResetTask();
    const int reads = standin::callCount("KessalAIGetTaskJSON");
    state.pollTask();
    state.refreshCatalog();
    EXPECT_EQ(standin::callCount("KessalAIGetTaskJSON"), reads);
    EXPECT_EQ(state.task().value("phase", std::string()), "download") << "a closed page keeps what it showed";
}

TEST_F(ModelsPageStateTest, AFailedBootShowsItsErrorAndRetryBootsAgain) {
    auto files = std::make_shared<FailingFiles>();
    bool failing = true;
    // Captures the flag by reference, so clearing it later lets the same folder creation succeed
    // on retry.
    files->fails = [&](const QString& operation, const QString& path) {
        return failing && operation == "mkpath" && path.endsWith("/models");
    };
    folder.useFiles(files);
    ASSERT_TRUE(boot(20));
    AIModelsPageState& state = page();
    EXPECT_EQ(state.phase(), AIModelsPageState::Phase::bootFailed);
    ASSERT_TRUE(state.error().has_value());
    EXPECT_TRUE(state.error()->contains("models")) << state.error()->toStdString();
    EXPECT_FALSE(state.pollRunning());
    EXPECT_EQ(standin::callCount("KessalSetAIStorageRoot"), 0);
    EXPECT_TRUE(state.catalog().empty());

    failing = false;
    state.retry();
    // Retry drops the old error and is back in booting before it returns; the outcome comes
    // through the event loop.
    EXPECT_EQ(state.phase(), AIModelsPageState::Phase::booting);
    EXPECT_FALSE(state.error().has_value());
    ASSERT_TRUE(waitUntil([&] { return state.phase() != AIModelsPageState::Phase::booting; }));
    EXPECT_EQ(state.phase(), AIModelsPageState::Phase::ready);
    EXPECT_EQ(state.modelsDir(), folder.path("models"));
    EXPECT_EQ(repoIds().size(), 4u);
    EXPECT_TRUE(state.pollRunning());
}

TEST_F(ModelsPageStateTest, AFailedCatalogReadKeepsTheListAndTheNextGoodReadClearsTheError) {
    ASSERT_TRUE(boot());
    AIModelsPageState& state = page();
    const KessalJson listed = state.catalog();
    // Three kinds of bad reply: text that does not parse, a reply given as raw bytes, and valid
    // JSON whose items are not objects.
    for (const char* reply : {R"("not json")", R"({"hex": "ff41"})", R"("[1, 2]")"}) {
        SCOPED_TRACE(reply);
        control(std::string(R"({"reply": {"KessalAIGetCatalogJSON": )") + reply + "}}");
        state.refreshCatalog();
        EXPECT_TRUE(state.error().has_value());
        EXPECT_EQ(state.catalog(), listed);
    }
    control(R"({"reply": {"KessalAIGetCatalogJSON": null}})");
    state.refreshCatalog();
    EXPECT_FALSE(state.error().has_value());
    EXPECT_EQ(state.catalog(), listed);
}

TEST_F(ModelsPageStateTest, OpeningAModelHandsTheSheetItsEntryAndTaskAndEveryChangeReadsTheCatalog) {
    ASSERT_TRUE(boot());
    AIModelsPageState& state = page();
    control(R"({"clock": "manual"})");
    ASSERT_EQ(KessalEngine::instance().aiDownloadModel(kSmall), 0);
    state.pollTask();

    state.openModel(0);
    ASSERT_EQ(sheets.opened.size(), 1u);
    EXPECT_EQ(sheets.opened[0].entry, state.catalog()[0]);
    EXPECT_EQ(sheets.opened[0].task.value("phase", std::string()), "download");
    // With four rows the valid indexes are 0 to 3, so these two miss by one at either end.
    state.openModel(4);
    state.openModel(-1);
    EXPECT_EQ(sheets.opened.size(), 1u) << "no row, no sheet";

    control(R"({"advance_ms": 3000})");
    EXPECT_TRUE(statusOf(kSmall).startsWith("Downloading")) << "the catalog and the task of the last reads";
    // The status puts a running job ahead of the catalog, so the end of the job has to be read
    // before the new catalog can show.
    state.pollTask();
    sheets.opened[0].onChanged();
    EXPECT_EQ(statusOf(kSmall), "Downloaded — tap to convert");

    ASSERT_EQ(KessalEngine::instance().aiConvertEntity(kSmall), 0);
    control(R"({"advance_ms": 2000})");
    state.pollTask();
    EXPECT_EQ(statusOf(kSmall), "Downloaded — tap to convert");
    // The end of the future may reach the state through the event loop, hence the wait below.
    sheets.opened[0].closing->finish();
    EXPECT_TRUE(waitUntil([&] { return statusOf(kSmall) == ".entity ready · Q4"; }));
}

TEST_F(ModelsPageStateTest, APageClosedBeforeItsBootOrWhileItsSheetIsOpenDoesNothingMore) {
    AIModelsPageState& state = page(20);
    shown = false;
    state.start();
    // Gives anything the start has queued the chance to run, so the checks below would notice a
    // boot that went ahead.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(state.phase(), AIModelsPageState::Phase::booting);
    EXPECT_FALSE(state.pollRunning());
    EXPECT_EQ(standin::callCount("KessalSetAIStorageRoot"), 0);

    // A start made while hidden does not use up the boot: a second start goes through.
    shown = true;
    state.start();
    ASSERT_TRUE(waitUntil([&] { return state.phase() == AIModelsPageState::Phase::ready; }));
    state.openModel(1);
    ASSERT_EQ(sheets.opened.size(), 1u);
    shown = false;
    // Taken after the boot, whose own read must not count.
    const int reads = standin::callCount("KessalAIGetCatalogJSON");
    sheets.opened[0].onChanged();
    sheets.opened[0].closing->finish();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(standin::callCount("KessalAIGetCatalogJSON"), reads);
}

}  // namespace models_page_state_test
