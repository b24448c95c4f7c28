#include "onboarding/lite_brain_setup_controller.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <QTimer>

#include "onboarding/setup_fixture.h"
#include "support/call_log_reading.h"
#include "support/failing_files.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// These texts are compared character for character. kReady is what a catalog read reports for a
// converted model, while kComplete is what a finished downloadAndConvert() leaves, even when it
// had nothing to do.
const std::string kNotInstalled = "Lite Brain is not installed yet.";
const std::string kWeightsOnly = "Weights downloaded — convert to .entity to finish setup.";
const std::string kReady = "Lite Brain is ready. Chat and swarm vote will work on CPU.";
const std::string kComplete = "Lite Brain download complete — ready for on-device chat.";

class LiteBrainSetupTest : public SetupFixture {
protected:
    // A controller on the setup step (the disclaimer accepted in an earlier run).
    std::unique_ptr<LiteBrainSetupController> setupController() {
        // The flag must be stored before the controller is built: with it set, the constructor
        // goes straight to the setup step and reads the catalog, so tests can check the install
        // state at once.
        storeAccepted(store, true);
        return std::make_unique<LiteBrainSetupController>(engine, store);
    }

    // The statuses a controller goes through, in order, without repeats.
    static std::shared_ptr<std::vector<std::string>> recordStatuses(const LiteBrainSetupController& controller) {
        // Shared ownership lets the connected lambda keep appending after this function has
        // returned. The lambda holds the controller by reference, which is sound because the
        // connection ends with the sender.
        auto statuses = std::make_shared<std::vector<std::string>>();
        QObject::connect(&controller, &LiteBrainSetupController::changed, [statuses, &controller] {
            const std::string status = controller.status().toStdString();
            // Only neighbouring repeats are dropped, since changed also fires for things other
            // than the status. A status that comes back later is recorded again: A, A, B, A
            // becomes A, B, A.
            if (statuses->empty() || statuses->back() != status) {
                statuses->push_back(status);
            }
        });
        return statuses;
    }

    // The names of the pipeline's start exports in the call log, in order.
    static std::vector<std::string> pipelineStarts() {
        // The log also holds catalog and task reads, whose number depends on timing. Dropping
        // everything but the four starts leaves a list that can be compared exactly.
        std::vector<std::string> starts = standin::calledExports();
        std::erase_if(starts, [](const std::string& name) {
            return name != "KessalAIDownloadModel" && name != "KessalAIConvertEntity" &&
                   name != "KessalAITestLoadEntity" && name != "KessalAITestGenerate";
        });
        return starts;
    }

    // Waits on both flags so that it serves the download as well as the smoke test. A failed
    // ASSERT leaves only this helper, so the calling test still goes on to its own checks.
    static void runToEnd(LiteBrainSetupController& controller) {
        ASSERT_TRUE(waitFor([&] { return !controller.busy() && !controller.testing(); }));
    }

    OnboardingStore store;
};

// Tells whether wanted is a subsequence of all: other items may lie between the matches, but the
// order must hold. In {a, b, c}, {a, c} is found and {c, a} is not. An empty wanted list gives
// true.
bool containsInOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    auto at = all.begin();
    for (const std::string& item : wanted) {
        at = std::find(at, all.end(), item);
        if (at == all.end()) {
            return false;
        }
        // Stepping past the match keeps one item from serving twice, so a text wanted two times
        // must also occur two times.
        ++at;
    }
    return true;
}

// A controller built without an accepted disclaimer stays on step 0 with a placeholder status and
// makes no catalog call. Accepting writes the flags file, moves to step 1 and reads the catalog
// exactly once, all before the call returns.
TEST_F(LiteBrainSetupTest, DisclaimerStepAsksTheEngineNothingUntilAccepted) {
    LiteBrainSetupController controller(engine, store);
    EXPECT_EQ(controller.flowStep(), 0);
    EXPECT_EQ(controller.status().toStdString(), "Checking Lite Brain…");
    EXPECT_EQ(standin::callCount("KessalAIGetCatalogJSON"), 0);

    controller.acceptDisclaimerAndContinue();
    EXPECT_EQ(controller.flowStep(), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.path("onboarding_config.json")),
              R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":false})");
    EXPECT_EQ(standin::callCount("KessalAIGetCatalogJSON"), 1);
    EXPECT_FALSE(controller.checking());
    EXPECT_EQ(controller.status().toStdString(), kNotInstalled);
}

TEST_F(LiteBrainSetupTest, InstallStateFollowsTheSmallModelsCatalogEntry) {
    struct Case {
        const char* name;
        json catalog;  // the forced catalog reply
        bool downloaded;
        bool ready;
        std::string status;
    };
    // This model has its weights and its entity, so a lookup that took the wrong row would report
    // the small model as installed.
    const json other = {{"repo_id", "Qwen/Qwen3-0.6B"}, {"hf_installed", true}, {"standalone_entity", true}};
    const std::vector<Case> cases = {
        {"model missing", json::array({other}), false, false, kNotInstalled},
        {"weights only", json::array({other, {{"repo_id", kRepo}, {"hf_installed", true}, {"entity_exists", false}}}),
         true, false, kWeightsOnly},
        {"converted", json::array({{{"repo_id", kRepo}, {"hf_installed", true}, {"entity_exists", true}}}), true, true,
         kReady},
        {"hf_installed as text", json::array({{{"repo_id", kRepo}, {"hf_installed", "true"}}}), false, false,
         kNotInstalled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forced before setupController(), because the checks below look at the result of the read
        // made during construction. The last case shows that a flag counts only as a JSON boolean:
        // the text "true" leaves the model not installed.
        control({{"reply", {{"KessalAIGetCatalogJSON", c.catalog.dump()}}}});
        auto controller = setupController();
        EXPECT_FALSE(controller->checking());
        EXPECT_EQ(controller->downloaded(), c.downloaded);
        EXPECT_EQ(controller->ready(), c.ready);
        EXPECT_EQ(controller->status().toStdString(), c.status);
    }

    // With no row for the small model the controller falls back to an entry of its own, holding
    // just the repo id and a title, so catalogEntry() still has something to show.
    control({{"reply", {{"KessalAIGetCatalogJSON", json::array({other}).dump()}}}});
    EXPECT_EQ(setupController()->catalogEntry(), (KessalJson{{"repo_id", kRepo}, {"title", "LITE BRAIN"}}));
}

TEST_F(LiteBrainSetupTest, UnreadableCatalogOrModelsFolderIsReportedInTheStatus) {
    // The reply breaks off as JSON after its first character. The error ends up in the status and
    // checking() is cleared, so the screen does not stay in its checking state.
    control({{"reply", {{"KessalAIGetCatalogJSON", "{not json"}}}});
    auto controller = setupController();
    EXPECT_FALSE(controller->checking());
    EXPECT_TRUE(controller->status().startsWith("Could not read model catalog: "))
        << controller->status().toStdString();

    // Now creating the models folder fails too, while the unreadable catalog reply is still in
    // force. Both failures give the same prefix, so only the later search for "models" tells them
    // apart; the prefix itself has just "model".
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "mkpath" && path.endsWith("/models");
    };
    folder.useFiles(files);
    controller->refreshInstallState();
    EXPECT_FALSE(controller->checking());
    EXPECT_TRUE(controller->status().startsWith("Could not read model catalog: "))
        << controller->status().toStdString();
    EXPECT_TRUE(controller->status().contains("models")) << "the storage error's own text";
}

// The whole path from nothing installed to a ready model: one click runs the download and then the
// conversion, each started once and in that order.
TEST_F(LiteBrainSetupTest, DownloadThenConvertMakesTheModelReady) {
    auto controller = setupController();
    const auto statuses = recordStatuses(*controller);
    controller->downloadAndConvert();
    // The busy flag is set before the call returns, while the work itself goes on in the event
    // loop. Without that, runToEnd() could find the controller idle and return too early.
    EXPECT_TRUE(controller->busy());
    runToEnd(*controller);

    EXPECT_TRUE(controller->downloaded());
    EXPECT_TRUE(controller->ready());
    EXPECT_EQ(controller->status().toStdString(), kComplete);
    EXPECT_EQ(pipelineStarts(), (std::vector<std::string>{"KessalAIDownloadModel", "KessalAIConvertEntity"}));
    EXPECT_EQ(standin::lastArgs("KessalAIDownloadModel"), std::vector<std::string>{standin::quoted(kRepo)});
    // Looks for a subsequence, not an equal list, because the poll may put the engine's own
    // progress details between these texts.
    EXPECT_TRUE(
        containsInOrder(*statuses, {"Preparing Lite Brain download…", "Downloading Hugging Face weights (~269 MB)…",
                                    kWeightsOnly, "Converting to Q4 .entity…", kComplete}))
        << testing::PrintToString(*statuses);
}

// A setup that was partly done earlier is picked up where it stands: present weights are not
// downloaded again, and a ready model starts no engine task at all.
TEST_F(LiteBrainSetupTest, DownloadSkipsTheStepsAlreadyDone) {
    struct Case {
        const char* name;
        bool converted;
        std::string statusBefore;
        std::vector<std::string> starts;
    };
    const Case cases[] = {
        {"weights present", false, kWeightsOnly, {"KessalAIConvertEntity"}},
        {"model ready", true, kReady, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for this case alone, so the model installed by the case before is not found in
        // it.
        TempSaveFolder caseFolder;
        standin::reset();
        installDirectly(c.converted);
        auto controller = setupController();
        EXPECT_EQ(controller->status().toStdString(), c.statusBefore);
        // installDirectly() logs starts of its own, which must not be counted. For "weights
        // present" one download is logged here, so before is 1 and the slice taken after the run
        // holds only the conversion; for "model ready" before is 2 and the slice is empty.
        const std::size_t before = pipelineStarts().size();

        controller->downloadAndConvert();
        runToEnd(*controller);
        const std::vector<std::string> all = pipelineStarts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.starts);
        EXPECT_EQ(controller->status().toStdString(), kComplete);
    }
}

// A step can fail in two ways: the start call returns a negative status, or the start succeeds and
// the task fails later. Both end in the same "Setup failed" form, and a refusal without a reason
// leaves the text after the colon empty. When only the conversion fails, downloaded() stays true,
// so the weights already fetched are still recognised.
TEST_F(LiteBrainSetupTest, FailedStepsEndTheSetupWithTheirError) {
    struct Case {
        const char* name;
        json control;
        std::string status;
        bool downloaded;
    };
    const std::vector<Case> cases = {
        {"download task fails",
         {{"task_fail", "download"}},
         "Setup failed: Exception: Simulated download failure",
         false},
        {"conversion task fails",
         {{"task_fail", "convert"}},
         "Setup failed: Exception: Simulated convert failure",
         true},
        {"download refused with a reason",
         {{"fail", {{"KessalAIDownloadModel", {{"status", -1}, {"error", "no network"}}}}}},
         "Setup failed: Exception: no network",
         false},
        {"download refused without one",
         {{"fail", {{"KessalAIDownloadModel", -1}}}},
         "Setup failed: Exception: ",
         false},
        {"conversion refused",
         {{"fail", {{"KessalAIConvertEntity", {{"status", -2}, {"error", "disk full"}}}}}},
         "Setup failed: Exception: disk full",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder caseFolder;
        standin::reset();
        control(c.control);
        auto controller = setupController();
        controller->downloadAndConvert();
        runToEnd(*controller);
        EXPECT_EQ(controller->status().toStdString(), c.status);
        EXPECT_EQ(controller->downloaded(), c.downloaded);
        EXPECT_FALSE(controller->ready());
        EXPECT_FALSE(controller->busy());
    }
}

TEST_F(LiteBrainSetupTest, TaskOfAnotherModelKeepsTheDownloadFromStartingAndThePollAway) {
    auto controller = setupController();
    // Time stands still: the download runs all through the polls below.
    control({{"clock", "manual"}});
    // Started on the engine directly, so the controller learns of this task only through its
    // polling.
    ASSERT_EQ(engine->aiDownloadModel("Qwen/Qwen3-0.6B"), 0);
    // Waiting for several reads proves that the foreign task was seen and ignored; checking at
    // once would pass even if the poll took it over.
    ASSERT_TRUE(waitForTaskReads(3));
    EXPECT_EQ(controller->status().toStdString(), kNotInstalled);
    EXPECT_EQ(controller->progress(), 0.0);
    EXPECT_EQ(controller->lastTask(), KessalJson::object());

    // The engine runs somebody else's task, so the request ends with an error at once instead of
    // waiting for its turn or mistaking that task for its own.
    controller->downloadAndConvert();
    runToEnd(*controller);
    EXPECT_EQ(controller->status().toStdString(), "Setup failed: Exception: Another AI task is running");
}

// The poll filters twice. A task of another repo is ignored entirely; a task of the small model
// becomes lastTask(), but its progress and detail are shown only in a phase that counts as active.
// Thus the idle task with progress 1.0 is kept while progress() stays 0.0.
TEST_F(LiteBrainSetupTest, PollTakesProgressAndDetailOfTheSmallModelsActiveTask) {
    struct Case {
        const char* name;
        json task;
        double progress;
        std::string status;
        bool kept;  // becomes the last task
    };
    const std::vector<Case> cases = {
        {"another model",
         {{"repo_id", "Qwen/Qwen3-0.6B"}, {"phase", "download"}, {"progress", 0.5}, {"detail", "Downloading q"}},
         0.0,
         kNotInstalled,
         false},
        {"converting",
         {{"repo_id", kRepo}, {"phase", "convert"}, {"progress", 0.4}, {"detail", "Quantizing layer 3/24"}},
         0.4,
         "Quantizing layer 3/24",
         true},
        {"no progress nor detail",
         {{"repo_id", kRepo}, {"phase", "download"}, {"detail", ""}},
         0.0,
         kNotInstalled,
         true},
        {"idle",
         {{"repo_id", kRepo}, {"phase", "idle"}, {"progress", 1.0}, {"detail", "Done"}},
         0.0,
         kNotInstalled,
         true},
        {"unknown phase",
         {{"repo_id", kRepo}, {"phase", "share_download"}, {"progress", 0.7}, {"detail", "x"}},
         0.0,
         kNotInstalled,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        auto controller = setupController();
        // Forced only after construction, so the controller starts from the plain "not installed"
        // status and any difference below comes from the poll.
        control({{"reply", {{"KessalAIGetTaskJSON", c.task.dump()}}}});
        ASSERT_TRUE(waitForTaskReads(2));
        // Exact comparison of doubles works here because the JSON library writes a double so that
        // parsing gives the same value back.
        EXPECT_EQ(controller->progress(), c.progress);
        EXPECT_EQ(controller->status().toStdString(), c.status);
        // A task that was not kept leaves the last task as the empty object it started as.
        EXPECT_EQ(controller->lastTask(), c.kept ? KessalJson(c.task) : KessalJson::object());
    }
}

// Both waits are measured on a clock that the test moves by hand, so limits of 1800 and 300
// seconds are checked without real waiting.
TEST_F(LiteBrainSetupTest, WaitsGiveUpAtTheirTimeOut) {
    struct Case {
        const char* name;
        std::chrono::seconds limit;
        void (LiteBrainSetupController::*start)();
        std::string status;
    };
    const Case cases[] = {
        {"download", 1800s, &LiteBrainSetupController::downloadAndConvert,
         "Setup failed: Exception: Timed out waiting for engine task"},
        {"test load", 300s, &LiteBrainSetupController::smokeTest,
         "Test failed: Exception: Timed out waiting for engine task"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder caseFolder;
        // Replaces the fixture's engine, so it has to come before the controller that is built
        // over it.
        preinstall();
        auto controller = setupController();
        ASSERT_TRUE(controller->ready());
        if (c.start == &LiteBrainSetupController::downloadAndConvert) {
            // The weights go, so the button downloads again.
            control({{"reply", {{"KessalAIGetCatalogJSON", json::array({{{"repo_id", kRepo}}}).dump()}}}});
            controller->refreshInstallState();
        }
        // The lambda reads now by reference, so moving the variable moves the controller's time.
        // It is installed before the operation starts, which makes the wait begin at zero.
        auto now = std::chrono::steady_clock::time_point{};
        controller->setClock([&now] { return now; });
        // The task never becomes idle.
        control({{"reply", {{"KessalAIGetTaskJSON", json{{"repo_id", kRepo}, {"phase", "download"}}.dump()}}}});
        (controller.get()->*c.start)();

        ASSERT_TRUE(waitForTaskReads(2));
        // One second short of the limit, 1799 s for the download, the wait must go on; the further
        // second brings it to exactly 1800 s, which already counts as timed out.
        now += c.limit - 1s;
        // Fresh reads after the clock moved show that the wait loop ran with the new time before
        // the test looks at the flags.
        ASSERT_TRUE(waitForTaskReads(2));
        EXPECT_TRUE(controller->busy() || controller->testing()) << "still waiting just before the limit";
        now += 1s;
        runToEnd(*controller);
        EXPECT_EQ(controller->status().toStdString(), c.status);
    }
}

// The smoke test has two engine steps, loading the entity and then generating a reply to a fixed
// prompt. The output stays unset until the reply has arrived.
TEST_F(LiteBrainSetupTest, SmokeTestLoadsThenRepliesOnTheCpu) {
    preinstall();
    auto controller = setupController();
    const auto statuses = recordStatuses(*controller);
    controller->smokeTest();
    EXPECT_TRUE(controller->testing());
    EXPECT_FALSE(controller->smokeOutput().has_value());
    runToEnd(*controller);

    EXPECT_EQ(pipelineStarts(), (std::vector<std::string>{"KessalAITestLoadEntity", "KessalAITestGenerate"}));
    // The log keeps text arguments in quotes and numbers without them, hence quoted() for the
    // first two only.
    EXPECT_EQ(standin::lastArgs("KessalAITestGenerate"),
              (std::vector<std::string>{standin::quoted(kRepo), standin::quoted(LiteBrainSetupController::kSmokePrompt),
                                        "48", "0"}));
    EXPECT_EQ(controller->status().toStdString(), "Smoke test complete.");
    ASSERT_TRUE(controller->smokeOutput().has_value());
    // The task's result is itself a text holding JSON, so it is parsed a second time here. The
    // controller must show only its "response" member.
    const json reply = json::parse(engine->aiTask()["result"].get<std::string>());
    EXPECT_EQ(controller->smokeOutput()->toStdString(), reply["response"].get<std::string>());
    EXPECT_FALSE(controller->smokeOutput()->contains("use_gpu")) << "the reply's JSON was shown";
    EXPECT_TRUE(containsInOrder(*statuses, {"Running Lite Brain smoke test…", "Smoke test complete."}))
        << testing::PrintToString(*statuses);
}

// A result that parses as a JSON object gives its "response"; any other text is shown as it
// stands, so the array ["Hello"] appears with its brackets. Blank, missing or non-text values
// become "[No response]". Blankness is judged by trimming, yet the text shown keeps its own
// padding.
TEST_F(LiteBrainSetupTest, SmokeOutputIsTheResultTextOrItsResponseAsItCameOrNoResponse) {
    struct Case {
        const char* name;
        json task;  // the task state once idle
        std::string output;
    };
    const json idle = {{"repo_id", kRepo}, {"phase", "idle"}};
    const auto withResult = [&idle](const json& result) {
        json task = idle;
        task["result"] = result;
        return task;
    };
    // Dumps the reply first, since the engine delivers it as a text inside the task and not as a
    // nested object.
    const auto withReply = [&withResult](const json& reply) { return withResult(reply.dump()); };
    const std::vector<Case> cases = {
        {"padded response", withReply({{"response", "  Hello there!  \n"}, {"use_gpu", false}}), "  Hello there!  \n"},
        {"blank response", withReply({{"response", " \n\t "}, {"use_gpu", false}}), "[No response]"},
        {"no response", withReply({{"use_gpu", false}, {"decode_tps", 24.0}}), "[No response]"},
        {"response not a text", withReply({{"response", 5}}), "[No response]"},
        {"reply not an object", withReply(json::array({"Hello"})), "[\"Hello\"]"},
        {"plain text", withResult("Hello there"), "Hello there"},
        {"padded plain text", withResult("  Hi!\n"), "  Hi!\n"},
        {"blank plain text", withResult(" \n "), "[No response]"},
        {"result not a text", withResult(5), "[No response]"},
        {"no result", idle, "[No response]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder caseFolder;
        preinstall();
        auto controller = setupController();
        // The starts are accepted without starting anything; the forced task state is what the waits see.
        control({{"fail", {{"KessalAITestLoadEntity", 0}, {"KessalAITestGenerate", 0}}},
                 {"reply", {{"KessalAIGetTaskJSON", c.task.dump()}}}});
        controller->smokeTest();
        runToEnd(*controller);
        EXPECT_EQ(controller->status().toStdString(), "Smoke test complete.");
        ASSERT_TRUE(controller->smokeOutput().has_value());
        EXPECT_EQ(controller->smokeOutput()->toStdString(), c.output);
    }
}

// An error in either step ends the test with "Test failed", leaves the output unset and does not
// touch the install state.
TEST_F(LiteBrainSetupTest, FailedSmokeStepsReportTheirError) {
    struct Case {
        const char* name;
        json control;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"test load fails", {{"task_fail", "test_load"}}, "Test failed: Exception: Simulated test_load failure"},
        {"reply fails", {{"task_fail", "generate"}}, "Test failed: Exception: Simulated generate failure"},
        {"reply refused",
         {{"fail", {{"KessalAITestGenerate", {{"status", -1}, {"error", "busy"}}}}}},
         "Test failed: Exception: busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder caseFolder;
        preinstall();
        auto controller = setupController();
        control(c.control);
        controller->smokeTest();
        runToEnd(*controller);
        EXPECT_EQ(controller->status().toStdString(), c.status);
        EXPECT_FALSE(controller->smokeOutput().has_value());
        EXPECT_TRUE(controller->ready()) << "a failed test leaves the install as it was";
    }
}

TEST_F(LiteBrainSetupTest, TaskGoesOnWhenTheControllerGoesAway) {
    auto controller = setupController();
    controller->downloadAndConvert();
    // Destroys the controller while its download is still running. The engine is shared with the
    // fixture, so the task itself can go on.
    controller.reset();
    // The default is empty and not "idle", so a task state without a phase does not end the wait
    // early.
    ASSERT_TRUE(waitFor([&] { return engine->aiTask().value("phase", "") == "idle"; }));
    // A timer started now fires after every wait step that the controller could have left behind.
    bool stepsDue = false;
    QTimer::singleShot(2 * LiteBrainSetupController::kWaitStepMs, [&stepsDue] { stepsDue = true; });
    ASSERT_TRUE(waitFor([&] { return stepsDue; }));
    // Converting would have been the controller's next step after the download, so a call here
    // would mean that a leftover wait had gone on.
    EXPECT_EQ(standin::callCount("KessalAIConvertEntity"), 0) << "nothing of the controller ran after it was gone";
    EXPECT_EQ(engine->aiTask().value("detail", ""), "Done") << "the download ended in the engine";
}

TEST(LiteBrainSetupFormat, BytesTakeTheLargestUnitUpToGigabytes) {
    // Units step by 1024 and stop at GB, so five terabytes read 5120.0 GB. Plain bytes have no
    // decimal, larger units have one: 1536 / 1024 gives "1.5 KB". Negative sizes count as zero.
    const std::pair<qint64, const char*> cases[] = {
        {-5, "0 B"},
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {269 * 1024 * 1024LL, "269.0 MB"},
        {3LL * 1024 * 1024 * 1024 / 2, "1.5 GB"},
        {5LL * 1024 * 1024 * 1024 * 1024, "5120.0 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(LiteBrainSetupController::formatBytes(bytes), text) << bytes;
    }
}

}  // namespace
