#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/json_member.h"
#include "infer_report/infer_report_controller.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "telemetry_page_fixture.h"

using telemetry_fixture::advance;
using telemetry_fixture::control;

using TelemetryControllerTest = TelemetryControllerFixture;

// Calls start() itself rather than boot(), to catch the controller while it is still booting. The
// rest of the boot runs on the event loop, so the test waits for it, up to ten seconds. The counts
// of 1 show that the boot neither repeats a setup call nor polls twice.
TEST_F(TelemetryControllerTest, BootBindsTheEngineListsProjectsAndPolls) {
    controller().start();
    EXPECT_TRUE(controller().booting());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller().booting(); }, 10'000));
    EXPECT_EQ(standin::callCount("KessalSetJoltLib"), 1);
    EXPECT_EQ(standin::callCount("KessalSetAIStorageRoot"), 1);
    EXPECT_EQ(standin::callCount("KessalInferReportListProjectsJSON"), 1);
    EXPECT_EQ(standin::callCount("KessalInferReportStatusJSON"), 1);
    EXPECT_EQ(controller().status().deviceName, "standin-pc");
    EXPECT_FALSE(controller().status().hasActiveProject());
}

// The typed title and business name are trimmed before they reach the engine's project. The status
// carrying the same id as the listed project is what proves that the new project was opened, not
// just created.
TEST_F(TelemetryControllerTest, CreateOpensTheNewProjectAndSaysSo) {
    boot();
    controller().createProject(QStringLiteral("  Bench one  "), QStringLiteral(" Acme "), false);
    EXPECT_FALSE(controller().error());
    ASSERT_EQ(controller().projects().size(), 1u);
    EXPECT_EQ(controller().projects()[0].title, "Bench one");
    EXPECT_EQ(controller().status().projectText("id"), controller().projects()[0].id);
    EXPECT_EQ(controller().status().projectText("business_name"), "Acme");
    EXPECT_EQ(screen.noticeTexts(), QStringList{"Created “Bench one” — now upload .entity + samples.json"});
}

TEST_F(TelemetryControllerTest, CreateWithoutAnIdFailsAndNeitherRefreshesNorOpens) {
    struct Case {
        const char* name;
        nlohmann::json control;
        QString error;
    };
    // A reply counts as a failure when its id is absent or empty, even if it carries a title. When
    // the engine gives an error text of its own, such as "disk full", that text replaces the
    // general message.
    const std::vector<Case> cases{
        {"empty reply", {{"reply", {{"KessalInferReportCreateProjectJSON", "{}"}}}}, "Failed to create project"},
        {"empty id",
         {{"reply", {{"KessalInferReportCreateProjectJSON", R"({"id": "", "title": "x"})"}}}},
         "Failed to create project"},
        {"engine error",
         {{"fail", {{"KessalInferReportCreateProjectJSON", {{"status", -1}, {"error", "disk full"}}}}}},
         "disk full"},
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control(c.control);
        // The call log keeps growing across the cases and the boot has already listed once, so the
        // count is compared with its value just before the call. Opening never happens in this
        // test, so there a plain 0 will do.
        const int lists = standin::callCount("KessalInferReportListProjectsJSON");
        controller().createProject(QStringLiteral("Bench"), QString(), true);
        EXPECT_EQ(controller().error(), c.error);
        EXPECT_EQ(standin::callCount("KessalInferReportListProjectsJSON"), lists);
        EXPECT_EQ(standin::callCount("KessalInferReportOpenProject"), 0);
        EXPECT_TRUE(screen.notices.empty());
        // Both entries go back to null so that one case's scripted reply or failure does not carry
        // over into the next.
        control({{"reply", {{"KessalInferReportCreateProjectJSON", nullptr}}},
                 {"fail", {{"KessalInferReportCreateProjectJSON", nullptr}}}});
    }
}

// "Other" is created first and "Open" after it, so two projects exist and only the second is open,
// with its entity and samples imported.
TEST_F(TelemetryControllerTest, DeletingTheOpenProjectForgetsTheImportedNamesAnotherKeepsThem) {
    boot();
    controller().createProject(QStringLiteral("Other"), QString(), true);
    const QString otherId = controller().projects().back().id;
    readyProject(QStringLiteral("Open"));
    const QString openId = controller().status().projectText("id");
    ASSERT_NE(openId, otherId);
    struct Step {
        QString id;
        QString title;
        bool namesKept;
        std::size_t projectsLeft;
    };
    // The order matters. Deleting "Other" first leaves one project, the open one, with its
    // imported names; deleting "Open" then leaves none and clears the names and the active
    // project.
    for (const Step& step : {Step{otherId, "Other", true, 1}, Step{openId, "Open", false, 0}}) {
        SCOPED_TRACE(step.title.toStdString());
        ASSERT_TRUE(controller().entityPath() && controller().samplesPath());
        // The wait below ends at the first notice and the check compares the whole list, so
        // notices from the setup or the previous step must go first.
        screen.notices.clear();
        controller().deleteProject(step.id, step.title);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !screen.notices.empty(); }, 10'000));
        EXPECT_EQ(screen.askedToDelete.back(), step.title);
        EXPECT_EQ(screen.noticeTexts(), QStringList{"Deleted " + step.title});
        EXPECT_EQ(controller().entityPath().has_value(), step.namesKept);
        EXPECT_EQ(controller().samplesPath().has_value(), step.namesKept);
        EXPECT_EQ(controller().projects().size(), step.projectsLeft);
        EXPECT_EQ(controller().status().hasActiveProject(), step.namesKept);
        // Once the open project is gone the paths are empty, and the assertion at the top of
        // another pass would fail.
        if (!step.namesKept) {
            break;
        }
    }
}

// A call that must not happen gives no condition to wait for, so the test flushes the posted
// events and then looks at the log.
TEST_F(TelemetryControllerTest, ADeleteAnsweredNoOrWithoutAnIdCallsNothing) {
    boot();
    controller().createProject(QStringLiteral("Keep"), QString(), true);
    screen.answerDelete = false;
    controller().deleteProject(controller().projects()[0].id, QStringLiteral("Keep"));
    controller().deleteProject(QString(), QStringLiteral("No id"));
    // The answer arrives on the event loop: let every posted step run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    // Two deletes were requested but just one question was asked: the request without an id stops
    // before the screen is consulted.
    EXPECT_EQ(screen.askedToDelete, std::vector<QString>{"Keep"});
    EXPECT_EQ(standin::callCount("KessalInferReportDeleteProject"), 0);
    EXPECT_EQ(controller().projects().size(), 1u);
}

TEST_F(TelemetryControllerTest, ImportsAreRefusedBeforeAnyEngineCall) {
    struct Case {
        const char* name;
        bool project;
        bool entity;
        QString file;
        QString error;
    };
    // The cases without a project must come first, because the project created for the third stays
    // open for the rest. Each case breaks one rule only: the first two have the right file ending,
    // the last two have an open project.
    const std::vector<Case> cases{
        {"entity without project", false, true, "m.entity",
         "Create or open a submission first, then upload the .entity"},
        {"samples without project", false, false, "s.json",
         "Create or open a submission first, then upload samples.json"},
        {"entity with another ending", true, true, "m.bin", "Need a .entity file (from Brannix / brannix-export)"},
        {"samples with another ending", true, false, "s.txt", "Need a samples.json file"},
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.project && !controller().status().hasActiveProject()) {
            controller().createProject(QStringLiteral("Bench"), QString(), true);
        }
        // The file really exists, so a refusal cannot come from a missing file.
        const QString path = writeFile(c.file, "x");
        c.entity ? controller().importEntityPath(path) : controller().importSamplesPath(path);
        EXPECT_EQ(controller().error(), c.error);
        EXPECT_EQ(standin::callCount("KessalInferReportImportEntity"), 0);
        EXPECT_EQ(standin::callCount("KessalInferReportImportSamplesFile"), 0);
    }
}

// The ending is matched without regard to case, yet the path is kept exactly as given:
// Model.ENTITY is accepted and not lowercased.
TEST_F(TelemetryControllerTest, ImportsTakeAnyLetterCaseAndSendThePathAsGiven) {
    boot();
    controller().createProject(QStringLiteral("Bench"), QString(), true);
    const QString entity = entityFile(QStringLiteral("Model.ENTITY"));
    const QString samples = samplesFile(2, QStringLiteral("Samples.JSON"));
    controller().importEntityPath(entity);
    controller().importSamplesPath(samples);
    EXPECT_FALSE(controller().error());
    EXPECT_EQ(controller().entityPath(), entity);
    EXPECT_EQ(controller().samplesPath(), samples);
    EXPECT_EQ(controller().status().samplesCount, 2);
    // mid(1) skips the notice from creating the project. The import notice names the file, not its
    // full path.
    EXPECT_EQ(screen.noticeTexts().mid(1), (QStringList{"Imported Model.ENTITY", "Samples loaded"}));
}

TEST_F(TelemetryControllerTest, JoinTrimsTheTypedHostAndRefusesAnEmptyOne) {
    boot();
    controller().joinHost(QStringLiteral("   "));
    EXPECT_EQ(controller().error(), "Enter host IP or scan LAN");
    EXPECT_EQ(standin::callCount("KessalInferReportJoin"), 0);

    controller().joinHost(QStringLiteral(" 192.0.2.42 "));
    EXPECT_FALSE(controller().error());
    // The log holds each argument as JSON text, hence the inner quotes around the host. No port
    // was given to joinHost, so 17484 is its default.
    EXPECT_EQ(standin::lastArgs("KessalInferReportJoin"), (std::vector<std::string>{"\"192.0.2.42\"", "17484"}));
    EXPECT_EQ(controller().status().role, "worker");
    EXPECT_EQ(controller().status().hostAddr, "192.0.2.42");
    EXPECT_EQ(screen.noticeTexts(), QStringList{"Joined host at 192.0.2.42 — waiting for benchmark start"});
}

// The engine's own error text reaches the screen, and a failed join must not announce itself as
// joined.
TEST_F(TelemetryControllerTest, AFailedJoinShowsTheEngineErrorAndNoNotice) {
    boot();
    controller().joinHost(QStringLiteral("192.0.2.99"), 17484);
    EXPECT_EQ(controller().error(), "Connection refused");
    EXPECT_TRUE(screen.notices.empty());
}

// The error belongs to the controller, so a poll with a healthy status must not wipe it at once.
// It still shows one millisecond before the hold ends and is gone at the first poll when the hold
// is reached.
TEST_F(TelemetryControllerTest, AnActionsFailureOutlivesPollsUntilTheHoldOrTheNextAction) {
    boot();
    controller().joinHost(QStringLiteral(" "));
    controller().pollTick();
    EXPECT_EQ(controller().error(), "Enter host IP or scan LAN");
    screen.nowMs += InferReportController::kActionErrorHoldMs - 1;
    controller().pollTick();
    EXPECT_EQ(controller().error(), "Enter host IP or scan LAN");
    screen.nowMs += 1;
    controller().pollTick();
    EXPECT_FALSE(controller().error());

    // A new action clears the old error by itself, with no poll and no time passing.
    controller().joinHost(QStringLiteral(" "));
    controller().scanHosts();
    EXPECT_FALSE(controller().error());
}

// Unlike an action's failure, this error has no hold: a minute passing does not drop it, and the
// first poll whose status lacks it does.
TEST_F(TelemetryControllerTest, TheEnginesErrorShowsAsLongAsTheStatusCarriesIt) {
    boot();
    control({{"telemetry_error", "bench crashed"}});
    controller().pollTick();
    EXPECT_EQ(controller().error(), "bench crashed");
    screen.nowMs += 60'000;
    controller().pollTick();
    EXPECT_EQ(controller().error(), "bench crashed");
    control({{"telemetry_error", nullptr}});
    controller().pollTick();
    EXPECT_FALSE(controller().error());
}

TEST_F(TelemetryControllerTest, AHostedRunGathersTheJoinedWorkersAndEndsComplete) {
    boot();
    readyProject();
    controller().startHost();
    EXPECT_EQ(controller().status().role, "host");
    EXPECT_TRUE(controller().status().connectedWorkers.empty());
    // Workers join as the simulated time passes, and the controller sees them only after the next
    // poll.
    advance(10'000);
    controller().pollTick();
    ASSERT_GE(controller().status().connectedWorkers.size(), 2u);
    EXPECT_EQ(controller().status().connectedWorkers[0].deviceName, "sim-worker");

    controller().startRun();
    // The message is evaluated only when the assertion fails, and then the error has a value, so
    // reading through the optional is valid here.
    ASSERT_FALSE(controller().error()) << controller().error()->toStdString();
    EXPECT_TRUE(controller().status().running);
    // The host takes part in its own run: with two workers connected, three devices are listed.
    EXPECT_EQ(controller().status().devices.size(), controller().status().connectedWorkers.size() + 1);
    advance(60'000);
    controller().pollTick();
    EXPECT_FALSE(controller().status().running);
    for (const KessalJson& device : controller().status().devices) {
        EXPECT_EQ(json_member::stringAt(device, "state").value_or(std::string()), "complete");
        EXPECT_EQ(device["runs"].size(), 3u);
    }
    EXPECT_EQ(controller().status().projectText("state"), "complete");
}

// Hosting works without any import; it is the run that is refused. Neither a model nor samples
// were imported, and the engine names the model.
TEST_F(TelemetryControllerTest, StartingARunWithoutSamplesShowsTheEnginesReason) {
    boot();
    controller().createProject(QStringLiteral("Bench"), QString(), true);
    controller().startHost();
    controller().startRun();
    EXPECT_EQ(controller().error(), "Import a .entity model first");
    // This scripted failure carries a status but no text, so the general message appears and
    // replaces the earlier error.
    control({{"fail", {{"KessalInferReportHostStart", -1}}}});
    controller().startHost();
    EXPECT_EQ(controller().error(), "Host start failed");
}
