#include "models/model_pipeline_sheet_state.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace model_pipeline_sheet_state_test {

// Both ids must be in the engine's catalog, or catalogEntry() fails the test. Where two models
// matter, kSmall has the sheet under test and kQwen is the other one.
constexpr const char* kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";
constexpr const char* kQwen = "Qwen/Qwen3-0.6B";

// The sheet's screen as a test sees it: notices recorded, dialog answers queued beforehand (a dialog without one
// is dismissed), the test prompt optionally held open until the test answers it.
struct FakePipelineScreen {
    std::vector<QString> notices;
    std::vector<std::chrono::milliseconds> durations;
    std::vector<QString> confirmTitles;
    std::deque<bool> confirmAnswers;
    std::vector<QString> promptTitles;
    std::deque<std::optional<QString>> promptAnswers;
    bool holdPrompt = false;
    // Belongs to the latest prompt opened with holdPrompt set. The sheet's continuation waits on
    // its future until the test adds a result and finishes it.
    std::shared_ptr<QPromise<std::optional<QString>>> heldPrompt;
    // Set to false to act as a closed sheet while the state object is still alive.
    bool mounted = true;
    // Counts the onChanged service that tells the opener, not the state's own changed signal,
    // which fires on other occasions too.
    int changedCalls = 0;

    // The callbacks capture this, so the screen must stay where it is and outlive the sheet state
    // that holds them.
    ModelPipelineServices services() {
        ModelPipelineServices s;
        s.notice = [this](const AppNotice& notice) {
            notices.push_back(notice.text);
            durations.push_back(notice.duration);
        };
        s.confirm = [this](const QString& title, const QString&) {
            confirmTitles.push_back(title);
            // An empty queue answers false. The front is read before it is popped below, since
            // popping an empty deque is undefined.
            const bool answer = !confirmAnswers.empty() && confirmAnswers.front();
            if (!confirmAnswers.empty()) {
                confirmAnswers.pop_front();
            }
            return QtFuture::makeReadyFuture(answer);
        };
        s.testPrompt = [this](const QString& title) {
            promptTitles.push_back(title);
            if (holdPrompt) {
                heldPrompt = std::make_shared<QPromise<std::optional<QString>>>();
                // Started here so that the test only has to add the result and finish.
                heldPrompt->start();
                return heldPrompt->future();
            }
            // An empty optional means the prompt was dismissed. An empty string is a real answer
            // and does start a test.
            std::optional<QString> answer;
            if (!promptAnswers.empty()) {
                answer = promptAnswers.front();
                promptAnswers.pop_front();
            }
            return QtFuture::makeReadyFuture(answer);
        };
        s.mounted = [this] { return mounted; };
        s.onChanged = [this] { ++changedCalls; };
        // The tests make the later reads themselves with pollTick(), and their change counts rely
        // on no timed read coming in between.
        s.pollIntervalMs = 0;
        return s;
    }
};

// A reset stand-in whose storage root is a temporary save folder's models folder, and the sheet state of one
// model over the shared engine, opened with the model's catalog entry and the task as the engine has it.
class ModelPipelineStateTest : public ::testing::Test {
protected:
    // The folder is a member of the fixture, so it exists before this runs and modelsDir() already
    // lies inside it. The root is set after the reset so that the reset cannot undo it.
    void SetUp() override {
        standin::reset();
        engine().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    }
    void TearDown() override {
        m_state.reset();
        standin::reset();
    }

    static KessalEngine& engine() { return KessalEngine::instance(); }
    static KessalJson catalogEntry(const std::string& repoId) {
        for (const KessalJson& entry : engine().aiCatalog()) {
            if (json_member::stringAt(entry, "repo_id").value_or(std::string()) == repoId) {
                return entry;
            }
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, so an empty object
        // is returned and the test runs on.
        ADD_FAILURE() << repoId << " is not in the catalog";
        return KessalJson::object();
    }
    static std::string taskPhase() { return aiTaskPhase(engine().aiTask()); }
    // Runs the task-slot job to its end on the running clock; false when it failed or never ended.
    static bool finishTask() {
        // Needs a clock that runs by itself: on the manual clock the phase would not change and
        // this would wait the full 20 seconds.
        const bool idle = QTest::qWaitFor([] { return taskPhase() == "idle"; }, 20'000);
        return idle && !engine().aiTask().contains("error");
    }
    // Downloads and converts through the engine, past the sheet, and has to come before a switch
    // to the manual clock because finishTask() waits for time to pass. A failing ASSERT returns
    // from this helper only; the calling test goes on.
    static void install(const std::string& repoId) {
        ASSERT_EQ(engine().aiDownloadModel(repoId), 0);
        ASSERT_TRUE(finishTask());
        ASSERT_EQ(engine().aiConvertEntity(repoId), 0);
        ASSERT_TRUE(finishTask());
    }
    // Moves only the engine's clock. The sheet still shows its last read until the next
    // pollTick().
    static void advance(int ms) { ASSERT_EQ(standin::control(R"({"advance_ms": )" + std::to_string(ms) + "}"), 0); }
    // Waits up to ten seconds for the future, then runs the event loop once more so that work
    // queued by its completion is done before the test looks. False means it never finished.
    template <typename T>
    static bool settle(QFuture<T> future) {
        const bool done = QTest::qWaitFor([&] { return future.isFinished(); }, 10'000);
        QCoreApplication::processEvents();
        return done;
    }

    ModelPipelineSheetState& open(const std::string& repoId) {
        return openWith(catalogEntry(repoId), engine().aiTask());
    }
    // Replaces the sheet of an earlier call, so a reference from that call must not be used
    // afterwards. The new sheet is built before the old one is destroyed.
    ModelPipelineSheetState& openWith(KessalJson entry, KessalJson task) {
        m_state = std::make_unique<ModelPipelineSheetState>(engine().shared_from_this(), std::move(entry),
                                                            std::move(task), screen.services());
        return *m_state;
    }
    ModelPipelineSheetState& state() { return *m_state; }

    // Declared before m_state and so destroyed after it, which keeps the callbacks' target alive
    // for as long as the sheet.
    FakePipelineScreen screen;
    TempSaveFolder folder;

private:
    std::unique_ptr<ModelPipelineSheetState> m_state;
};

TEST_F(ModelPipelineStateTest, ADownloadIsFollowedToItsEndAndTheEntryReadAgain) {
    // With the clock standing still, the download cannot end between the start and the checks on
    // the running job.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    ModelPipelineSheetState& sheet = open(kSmall);
    int redraws = 0;
    QObject::connect(&sheet, &ModelPipelineSheetState::changed, [&redraws] { ++redraws; });

    sheet.download();
    EXPECT_EQ(standin::callCount("KessalAIDownloadModel"), 1);
    EXPECT_EQ(aiTaskPhase(sheet.task()), "download") << "the start is read at once";
    EXPECT_TRUE(sheet.busy().thisModel);
    EXPECT_GT(redraws, 0);

    // The job is still running after 1500 ms, so this tick must neither read the entry again nor
    // tell the opener. The 5000 ms further down carry it past its end.
    advance(1500);
    sheet.pollTick();
    EXPECT_EQ(aiTaskPhase(sheet.task()), "download");
    EXPECT_FALSE(sheet.entry().hfInstalled);
    EXPECT_EQ(screen.changedCalls, 0);

    advance(5000);
    sheet.pollTick();
    EXPECT_EQ(aiTaskPhase(sheet.task()), "idle");
    EXPECT_FALSE(sheet.busy().any());
    EXPECT_TRUE(sheet.entry().hfInstalled) << "the end of the job reads the entry again";
    EXPECT_EQ(screen.changedCalls, 1) << "and tells the opener";
    EXPECT_FALSE(sheet.result()) << "a download answers nothing";
    EXPECT_FALSE(sheet.tested()) << "only a job that ends with a result counts as a test";

    // The end is the change from active to idle, so a second idle read must not count again.
    sheet.pollTick();
    EXPECT_EQ(screen.changedCalls, 1) << "an idle slot read again is no second end";
}

TEST_F(ModelPipelineStateTest, AJobThatStartsAndEndsBeforeTheFirstReadStillEnds) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    // Jobs take no time: the verify load is over when the sheet first reads the slot.
    ASSERT_EQ(standin::control(R"({"time_scale": 0})"), 0);
    sheet.verifyLoad();
    EXPECT_EQ(aiTaskPhase(sheet.task()), "idle");
    ASSERT_TRUE(sheet.result());
    // There is no space after the colon, so the state holds the engine's compact text;
    // prettyJson() would have written "ok": true.
    EXPECT_TRUE(sheet.result()->contains("\"ok\":true"));
    EXPECT_TRUE(sheet.tested());
    // Even with no active phase ever read, the end has to be handled in full, and exactly once.
    EXPECT_EQ(screen.changedCalls, 1);
    EXPECT_FALSE(sheet.error());
}

TEST_F(ModelPipelineStateTest, AFailedJobShowsItsErrorAndKeepsTheLastResult) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    // The first run has to succeed, so that there is a result to clear and a tested flag to keep
    // when the second one fails.
    sheet.verifyLoad();
    advance(5000);
    sheet.pollTick();
    ASSERT_TRUE(sheet.result());
    const QString verified = *sheet.result();

    ASSERT_EQ(standin::control(R"({"task_fail": "test_load"})"), 0);
    sheet.verifyLoad();
    EXPECT_FALSE(sheet.result()) << "a start clears the result box";
    advance(5000);
    sheet.pollTick();
    EXPECT_EQ(sheet.error(), "Simulated test_load failure");
    // The start had already emptied the box and a failure puts nothing back. What outlives the
    // failure is the tested flag.
    EXPECT_FALSE(sheet.result());
    EXPECT_TRUE(sheet.tested()) << "a failure leaves the tested flag";
    EXPECT_EQ(screen.changedCalls, 2) << "the entry is read again after a failure too";
    EXPECT_FALSE(verified.isEmpty());
}

TEST_F(ModelPipelineStateTest, AStaleErrorOfThisModelShowsAtTheFirstTickAndAnotherModelsDoesNot) {
    // The job is started on the engine directly, so no sheet has seen it run and the error is
    // already old when one opens.
    ASSERT_EQ(standin::control(R"({"task_fail": "download"})"), 0);
    ASSERT_EQ(engine().aiDownloadModel(kSmall), 0);
    // Waits on the phase alone, because finishTask() returns false for the error that is wanted
    // here.
    ASSERT_TRUE(QTest::qWaitFor([] { return taskPhase() == "idle"; }, 20'000));

    ModelPipelineSheetState& other = open(kQwen);
    // The record holds an error, but its repo_id is the other model's, so this sheet must not show
    // it.
    other.pollTick();
    EXPECT_FALSE(other.error());

    ModelPipelineSheetState& sheet = open(kSmall);
    EXPECT_FALSE(sheet.error()) << "there is no read before the first tick";
    sheet.pollTick();
    EXPECT_EQ(sheet.error(), "Simulated download failure");
    EXPECT_EQ(screen.changedCalls, 0) << "an error already there is no end of a job";
    sheet.pollTick();
    EXPECT_EQ(sheet.error(), "Simulated download failure") << "every tick while the record holds it";
}

TEST_F(ModelPipelineStateTest, AFailedTaskReadShowsOnTheErrorLineAndTheNextTickReadsAgain) {
    ModelPipelineSheetState& sheet = open(kSmall);
    // Valid JSON but not an object, which is enough for the read to fail.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalAIGetTaskJSON": "[]"}})"), 0);
    sheet.pollTick();
    ASSERT_TRUE(sheet.error());
    EXPECT_TRUE(sheet.error()->startsWith("Task poll failed: ")) << sheet.error()->toStdString();
    // A null removes the canned reply, so that the next read gets the engine's real record again.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalAIGetTaskJSON": null}})"), 0);
    sheet.pollTick();
    EXPECT_TRUE(sheet.task().is_object());
}

TEST_F(ModelPipelineStateTest, NoStartWhileAnyJobOfAModelIsActive) {
    install(kSmall);
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    // Started before the sheet opens, so the sheet begins with the other model's job, which the
    // manual clock keeps running throughout the test.
    ASSERT_EQ(engine().aiDownloadModel(kQwen), 0);
    ModelPipelineSheetState& sheet = open(kSmall);
    EXPECT_TRUE(sheet.busy().other);
    EXPECT_FALSE(sheet.busy().thisModel);

    // Taken after install(), whose own download and conversion are in the log as well and must not
    // be counted.
    const std::size_t mark = standin::callLogMark();
    sheet.verifyLoad();
    sheet.convert();
    sheet.download();
    ASSERT_EQ(screen.notices.size(), 3u);
    // One notice for each of the three refused calls, all with the same text and duration.
    for (std::size_t i = 0; i < screen.notices.size(); ++i) {
        EXPECT_EQ(screen.notices[i], "Another task is running — tap Reset in the progress bar or wait.");
        EXPECT_EQ(screen.durations[i], std::chrono::milliseconds(4000));
    }
    const nlohmann::json log = standin::callLog();
    for (std::size_t at = mark; at < log.size(); ++at) {
        for (const char* start : {"KessalAIDownloadModel", "KessalAIConvertEntity", "KessalAITestLoadEntity"}) {
            EXPECT_NE(log[at]["export"], start) << "no engine call after a refusal";
        }
    }
    EXPECT_EQ(aiTaskPhase(sheet.task()), "download") << "the refusal leaves the task as it was";
}

TEST_F(ModelPipelineStateTest, AJobThatNamesNoModelDoesNotHoldTheSheetBack) {
    ASSERT_EQ(standin::control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\":\"download\"}"}})"), 0);
    ModelPipelineSheetState& sheet = open(kSmall);
    sheet.pollTick();
    EXPECT_FALSE(sheet.busy().any());
    sheet.download();
    EXPECT_TRUE(screen.notices.empty());
    // With no model named, the job is neither this model's nor another's, so the start goes to the
    // engine although the slot reads as active.
    EXPECT_EQ(standin::callCount("KessalAIDownloadModel"), 1);
}

TEST_F(ModelPipelineStateTest, RunAfterAnotherModelsTaskStartedIsRefused) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    screen.holdPrompt = true;
    QFuture<void> done = sheet.runChatTest(false);
    // The call has returned while the prompt is still open. Nothing was running at that point, so
    // only a second check after the answer can refuse the start.
    ASSERT_TRUE(screen.heldPrompt);
    EXPECT_EQ(screen.promptTitles, std::vector<QString>{"Test prompt · CPU"});

    // The chat page starts a load of another model while the prompt is open; the sheet's poll sees it.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(engine().aiDownloadModel(kQwen), 0);
    sheet.pollTick();
    // The user did answer, so the refusal can come only from the job that started meanwhile, not
    // from a dismissed prompt.
    screen.heldPrompt->addResult(std::optional<QString>("Hello"));
    screen.heldPrompt->finish();
    ASSERT_TRUE(settle(done));

    EXPECT_EQ(screen.notices, std::vector<QString>{"Another task is running — tap Reset in the progress bar or wait."});
    EXPECT_EQ(standin::callCount("KessalAITestGenerate"), 0);
}

TEST_F(ModelPipelineStateTest, TheTestPromptGoesToTheEngineUnchangedOnTheChosenBackend) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    struct Case {
        bool gpu;
        QString prompt;
        const char* title;
        const char* gpuArg;
    };
    // The spaces and the line break at the ends must reach the engine untrimmed, and the empty
    // prompt must be sent, not taken for a dismissal.
    const Case cases[] = {
        {false, "  Hello! Reply in one short sentence.\n", "Test prompt · CPU", "0"},
        {true, "", "Test prompt · GPU (WebGPU)", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        screen.promptAnswers.push_back(c.prompt);
        ASSERT_TRUE(settle(sheet.runChatTest(c.gpu)));
        EXPECT_EQ(screen.promptTitles.back(), c.title);
        // The log holds arguments as JSON text, so strings are compared in their quoted form.
        EXPECT_EQ(standin::lastArgs("KessalAITestGenerate"),
                  (std::vector<std::string>{standin::quoted(kSmall), standin::quoted(c.prompt.toStdString()), "48",
                                            c.gpuArg}));
        EXPECT_EQ(aiTaskPhase(sheet.task()), "generate");
        // Ends the job so that the slot is free again; otherwise the second case would be refused
        // as busy.
        advance(5000);
        sheet.pollTick();
        ASSERT_TRUE(sheet.result());
        EXPECT_TRUE(sheet.result()->contains("\"response\""));
    }
}

TEST_F(ModelPipelineStateTest, ACancelledOrOrphanedPromptStartsNothing) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    ASSERT_TRUE(settle(sheet.runChatTest(false)));  // dismissed: no answer queued

    screen.holdPrompt = true;
    QFuture<void> orphaned = sheet.runChatTest(true);
    screen.mounted = false;  // the sheet closed while the prompt was open
    // The answer arrives after the close, so it is the mounted check after the prompt that must
    // stop the start. The future still has to finish.
    screen.heldPrompt->addResult(std::optional<QString>("Hello"));
    screen.heldPrompt->finish();
    ASSERT_TRUE(settle(orphaned));

    EXPECT_EQ(screen.promptTitles.size(), 2u);
    EXPECT_EQ(standin::callCount("KessalAITestGenerate"), 0);
    EXPECT_TRUE(screen.notices.empty());
}

TEST_F(ModelPipelineStateTest, AFailedStartShowsTheEnginesErrorOrTheStatus) {
    struct Case {
        const char* fail;
        const char* errorLine;  // what the error line holds
        const char* notice;
    };
    // A bare number makes the call fail with that status and no error text; the object form gives
    // both, and then the text wins over the status.
    const Case cases[] = {
        {R"({"KessalAIDownloadModel": -1})", "", "Operation failed (-1)"},
        {R"({"KessalAIDownloadModel": {"status": -3, "error": "Another AI task is running"}})",
         "Another AI task is running", "Another AI task is running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        ASSERT_EQ(standin::control(std::string(R"({"fail": )") + c.fail + "}"), 0);
        // The screen is shared by both cases, while each gets a sheet of its own, so only the
        // notices need clearing.
        screen.notices.clear();
        ModelPipelineSheetState& sheet = open(kSmall);
        sheet.download();
        // "none" would mean that no error is set. The first case expects an error that is set but
        // empty, which is a different state.
        EXPECT_EQ(sheet.error().value_or("none"), QString::fromUtf8(c.errorLine));
        EXPECT_EQ(screen.notices, std::vector<QString>{QString::fromUtf8(c.notice)});
        // The start first puts a made-up busy record in place; if it stayed after a failure, the
        // sheet would refuse every later start.
        EXPECT_FALSE(sheet.busy().any()) << "the poll after the start replaced the optimistic task";
    }
}

TEST_F(ModelPipelineStateTest, ResetClearsTheSlotAndTheErrorLineAndSaysSo) {
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    ModelPipelineSheetState& sheet = open(kSmall);
    sheet.pollTick();
    sheet.resetTask();
    EXPECT_EQ(screen.notices, std::vector<QString>{"Task reset"}) << "also when the slot was idle";

    ASSERT_EQ(standin::control(R"({"task_fail": "download"})"), 0);
    sheet.download();
    advance(5000);
    sheet.pollTick();
    ASSERT_EQ(sheet.error(), "Simulated download failure");
    sheet.resetTask();
    EXPECT_FALSE(sheet.error());
    // The slot becomes an empty object, not an idle record, so no old error is left for the next
    // tick to show again.
    EXPECT_EQ(engine().aiTask(), KessalJson::object());
    EXPECT_EQ(screen.notices.back(), "Task reset");

    sheet.download();
    EXPECT_TRUE(sheet.busy().thisModel);
    // Comes before any time has passed on the manual clock, so the download is dropped halfway and
    // the entry must not show the weights as installed.
    sheet.resetTask();
    EXPECT_FALSE(sheet.busy().any()) << "a running job of this model is dropped";
    EXPECT_FALSE(sheet.entry().hfInstalled);
}

TEST_F(ModelPipelineStateTest, DeletingTheEntityClearsTestedAndDeletingTheSourceKeepsIt) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    ASSERT_EQ(standin::control(R"({"time_scale": 0})"), 0);
    sheet.verifyLoad();
    ASSERT_TRUE(sheet.tested());
    // The verify load has already told the opener, so the deletes are counted from here.
    const int refreshed = screen.changedCalls;

    // No answer is queued, so the dialog counts as dismissed: the engine must not be called, yet
    // the future still finishes.
    ASSERT_TRUE(settle(sheet.deleteSource()));  // not confirmed
    EXPECT_EQ(standin::callCount("KessalAIDeleteSafetensors"), 0);
    EXPECT_EQ(screen.confirmTitles, std::vector<QString>{"Delete safetensors?"});

    screen.confirmAnswers = {true};
    ASSERT_TRUE(settle(sheet.deleteSource()));
    EXPECT_FALSE(sheet.entry().hfInstalled);
    EXPECT_TRUE(sheet.entry().standaloneEntity);
    // The test was made on the .entity, which is still there. Deleting that file below takes the
    // flag with it.
    EXPECT_TRUE(sheet.tested());
    EXPECT_EQ(screen.changedCalls, refreshed + 1);

    screen.confirmAnswers = {true};
    ASSERT_TRUE(settle(sheet.deleteEntity()));
    EXPECT_EQ(screen.confirmTitles.back(), "Delete .entity?");
    EXPECT_FALSE(sheet.entry().entityExists);
    EXPECT_FALSE(sheet.tested());
    EXPECT_FALSE(sheet.error());
    EXPECT_TRUE(screen.notices.empty());
}

TEST_F(ModelPipelineStateTest, AFailedDeleteShowsTheEnginesErrorOnTheLineOnly) {
    ModelPipelineSheetState& sheet = open(kSmall);
    const int refreshed = screen.changedCalls;
    struct Case {
        bool entity;
        std::string error;
    };
    // Nothing was installed in this test, so both deletes fail in the engine itself, after the
    // confirmation, each with its own text.
    const Case cases[] = {
        {true, std::string("No .entity file for ") + kSmall},
        {false, std::string("No downloaded weights for ") + kSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        screen.confirmAnswers = {true};
        ASSERT_TRUE(settle(c.entity ? sheet.deleteEntity() : sheet.deleteSource()));
        EXPECT_EQ(sheet.error(), QString::fromStdString(c.error));
    }
    // A failed start gives a notice as well as the error line; a failed delete uses the line
    // alone.
    EXPECT_TRUE(screen.notices.empty());
    EXPECT_EQ(screen.changedCalls, refreshed) << "the entry is not read again";
}

TEST_F(ModelPipelineStateTest, AConfirmationAnsweredAfterTheSheetClosedDeletesNothing) {
    install(kSmall);
    ModelPipelineSheetState& sheet = open(kSmall);
    screen.confirmAnswers = {true};
    // Set before the call because the fake dialog answers at once, leaving no moment in between to
    // close the sheet. The answer is yes, so only the mounted check can prevent the delete.
    screen.mounted = false;
    ASSERT_TRUE(settle(sheet.deleteEntity()));
    EXPECT_EQ(standin::callCount("KessalAIDeleteEntity"), 0);
    // Asks the engine's catalog instead of the sheet, whose entry could simply be out of date.
    EXPECT_TRUE(catalogEntry(kSmall)["entity_exists"].get<bool>());
}

}  // namespace model_pipeline_sheet_state_test
