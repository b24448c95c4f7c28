/*
 * The tests drive the page's PDF export from a finished benchmark to a saved file, a notice or an
 * error text. An export turns a JSON payload into bytes, hands them to a save step and then sets
 * either one notice with an action or an error. The fixture's screen holds a fake exporter that
 * records payloads, file names, saved bytes and revealed paths, and the checks read those records.
 * Two tests put a real save function behind a second controller on the same engine and write to
 * folders in a temporary directory. Exports finish on the event loop, so a test has to wait before
 * it looks at the result.
 */
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/json_member.h"
#include "infer_report/infer_report_controller.h"
#include "infer_report/telemetry_pdf_export.h"
#include "support/disk_faults.h"
#include "support/standin_control.h"
#include "telemetry_page_fixture.h"

using telemetry_fixture::advance;
using telemetry_fixture::control;
using telemetry_fixture::FakeExport;

// The PDF export of the page's controller with injected steps, over a stand-in session that ran a benchmark.
class TelemetryExportTest : public TelemetryControllerFixture {
protected:
    // A project run to its end on this device alone.
    void benchRun() {
        // The run needs a booted page, a project and a started host, in this order. After the time
        // is moved on, a single poll has to be enough for the status to show the end of the run.
        // The fatal assertion leaves only this helper, not the test that called it.
        boot();
        readyProject();
        controller().startHost();
        controller().startRun();
        advance(10'000);
        controller().pollTick();
        ASSERT_FALSE(controller().status().running);
    }
    // A second page over the given services, booted, with the notices of its boot cleared.
    std::unique_ptr<InferReportController> startedPage(const InferReportServices& services) {
        // The notices are cleared once the boot is over, so a caller can assert that the export
        // itself showed none. A boot that does not end in time fails the test but still returns
        // the page.
        auto page = std::make_unique<InferReportController>(engine(), services);
        page->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->booting(); }, 10'000));
        screen.notices.clear();
        return page;
    }
    // Waits for the running export to end.
    bool exportEnds() {
        // The wait keeps the event loop turning, which the export needs to go on. It gives false
        // on a timeout, so callers wrap it in a fatal assertion.
        return QTest::qWaitFor([this] { return !controller().exporting(); }, 10'000);
    }
};

TEST_F(TelemetryExportTest, WithoutAProjectNothingIsBuilt) {
    boot();
    controller().exportPdf();
    // The refusal is set before exportPdf returns, so no wait is needed, and the build step is
    // never reached.
    EXPECT_EQ(controller().error(), "Open or create a project first (Project tab).");
    EXPECT_FALSE(controller().exporting());
    EXPECT_TRUE(screen.exporter.payloads.empty());
}

TEST_F(TelemetryExportTest, TheEnginesAggregateIsThePayloadAndTheNoticeRevealsTheFile) {
    benchRun();
    controller().exportPdf();
    // exportPdf returns while the export is still under way, so the records below may only be read
    // after the wait.
    EXPECT_TRUE(controller().exporting());
    ASSERT_TRUE(exportEnds());
    EXPECT_FALSE(controller().error());
    ASSERT_EQ(screen.exporter.payloads.size(), 1u);
    const KessalJson& payload = screen.exporter.payloads[0];
    EXPECT_EQ(payload["project"]["id"], controller().status().project["id"]);
    EXPECT_TRUE(payload["summary"].contains("perf_cpu")) << "the engine's own summary, unchanged";
    // The number in the name is the fake clock's time in milliseconds, which makes the name
    // predictable.
    EXPECT_EQ(screen.exporter.fileNames, std::vector<QString>{"telemetry_1700000000123.pdf"});
    EXPECT_EQ(screen.exporter.savedBytes, std::vector<QByteArray>{"%PDF-1.4 fake"});

    // The count also takes in what was shown before the export, since nothing clears the list
    // here. The notice about the saved file has to be the last one.
    ASSERT_EQ(screen.notices.size(), 4u);
    const AppNotice& saved = screen.notices.back();
    EXPECT_EQ(saved.text, "Saved to /downloads/telemetry_1700000000123.pdf");
    EXPECT_EQ(saved.actionLabel, "Show file");
    EXPECT_EQ(saved.duration, std::chrono::seconds(10));
    // The action is checked before it is called, so a notice without one stops the test here.
    ASSERT_TRUE(saved.action);
    saved.action();
    EXPECT_EQ(screen.exporter.revealed, std::vector<QString>{"/downloads/telemetry_1700000000123.pdf"});
}

TEST_F(TelemetryExportTest, AnAggregateWithoutProjectLeavesThePayloadToTheStatus) {
    // The answer has to be set before the export asks for the aggregate. Without an aggregate the
    // payload is put together from what the page itself knows.
    control({{"telemetry_aggregate", "no_project"}});
    benchRun();
    controller().exportPdf();
    ASSERT_TRUE(exportEnds());
    ASSERT_EQ(screen.exporter.payloads.size(), 1u);
    const KessalJson& payload = screen.exporter.payloads[0];
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) {
        keys.push_back(item.key());
    }
    // This order is not alphabetical, so the check also holds the payload to the order in which
    // its members were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"project", "devices", "generated_at", "summary"}));
    EXPECT_EQ(payload["project"], controller().status().project);
    // This is 1700000000123 ms after the epoch in UTC, the same instant that the file name
    // carries.
    EXPECT_EQ(payload["generated_at"], "2023-11-14T22:13:20.123Z");
    ASSERT_EQ(payload["devices"].size(), 1u);
    // A missing average becomes 0.0 and so fails the comparison instead of passing unnoticed.
    EXPECT_GT(json_member::doubleAt(payload["devices"][0], "avg_cpu_ms").value_or(0.0), 0.0)
        << "enriched for the export";
    EXPECT_EQ(payload["summary"]["sample_count"], 3);
    // Only one device is in the list, so the summary must not claim to be ready for a comparison
    // across devices.
    EXPECT_EQ(payload["summary"]["cross_device_ready"], false);
}

TEST_F(TelemetryExportTest, FailuresAndACancelledDialogSayWhy) {
    // build and save choose how the two steps answer, and pick is the argument of exportPdf that
    // asks for a file dialog.
    struct Case {
        const char* name;
        FakeExport::Answer build;
        FakeExport::Answer save;
        bool pick;
        QString error;
    };
    // A failure in either step gives the same prefix followed by that step's own reason. In the
    // last case both steps are set to succeed, and the message comes from the dialog alone.
    const std::vector<Case> cases{
        {"build", FakeExport::Answer::fail, FakeExport::Answer::now, false, "PDF export failed: font missing"},
        {"write", FakeExport::Answer::now, FakeExport::Answer::fail, false, "PDF export failed: disk full"},
        {"cancel", FakeExport::Answer::now, FakeExport::Answer::now, true,
         "Save cancelled — try Export PDF again (opens in Preview on Mac)"},
    };
    benchRun();
    // No picked path means a cancelled dialog. It stays unset for all the cases, but only the last
    // one asks for a dialog.
    screen.exporter.pickedPath.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One controller serves all the cases, so each export has to replace the error of the one
        // before, and the notices must start empty each time.
        screen.notices.clear();
        screen.exporter.build = c.build;
        screen.exporter.save = c.save;
        controller().exportPdf(c.pick);
        ASSERT_TRUE(exportEnds());
        EXPECT_EQ(controller().error(), c.error);
        EXPECT_TRUE(screen.notices.empty());
    }
}

// "Save as…" to a place that refuses the file: the write really fails, and the page says so instead of calling it
// a cancelled dialog.
TEST_F(TelemetryExportTest, SaveAsToAPlaceThatRefusesTheFileSaysTheExportFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file where a folder is expected makes it impossible to create anything below it,
    // whatever the user's rights.
    QFile plainFile(dir.filePath("plain"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("read-only"));
    // Without the write right the folder can be entered and listed, but no new file can be made in
    // it.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));
    struct Case {
        const char* name;
        QString path;
    };
    std::vector<Case> cases{{"a folder that is a file", dir.filePath("plain/report.pdf")},
                            {"a missing folder", dir.filePath("missing/report.pdf")}};
    if (geteuid() != 0) {
        // Permissions do not stop the superuser.
        cases.push_back({"a read-only folder", dir.filePath("read-only/report.pdf")});
    }
    benchRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TelemetryPdfExportServices desktop;
        // The dialog answers at once and with a path, so an error that follows comes from the
        // write and not from a cancelled choice.
        desktop.pickSaveFile = [path = c.path](const TelemetryPdfSaveDialogRequest&) {
            QPromise<std::optional<QString>> picked;
            picked.start();
            picked.addResult(path);
            picked.finish();
            return picked.future();
        };
        screen.exporter.build = FakeExport::Answer::now;
        InferReportServices services = screen.services();
        // Only this step is replaced. The build stays the fake one, so the bytes are ready and the
        // write is the first thing that can fail.
        services.exporter.saveOrPick = [desktop](const QByteArray& bytes, const QString& fileName) {
            return saveTelemetryPdfShareOrPick(bytes, fileName, desktop);
        };
        const std::unique_ptr<InferReportController> started = startedPage(services);
        InferReportController& page = *started;
        page.exportPdf(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.exporting(); }, 10'000));
        // This has to be fatal because the next line reads the value inside the optional.
        ASSERT_TRUE(page.error());
        // Only the beginning is compared, as the reason for the failure may follow the path.
        EXPECT_TRUE(page.error()->startsWith("PDF export failed: cannot write " + c.path))
            << page.error()->toStdString();
        EXPECT_FALSE(QFile::exists(c.path));
        EXPECT_TRUE(screen.notices.empty());
    }
}

// A quick save that every folder it may use refuses (read-only, to a user without rights): the old report of the
// same name stays whole in each, no temporary is left, and the page says the export failed.
TEST_F(TelemetryExportTest, AQuickSaveThatEveryFolderRefusesKeepsTheOldReportsAndSaysItFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TelemetryPdfExportServices desktop;
    // The three roots lie inside the temporary directory, so the real save function never touches
    // the user's own folders.
    desktop.systemDownloadsFolder = [root = dir.path()] { return root + "/system"; };
    desktop.homeFolder = [root = dir.path()] { return root + "/home"; };
    desktop.documentsFolder = [root = dir.path()] { return root + "/documents"; };
    // These are the folders the quick save makes out of the three roots. The order matters: the
    // error checked below names the last one.
    const QStringList folders{dir.filePath("system"), dir.filePath("home/Downloads"),
                              dir.filePath("documents/telemetry_exports")};
    // The name is made from the clock the export uses, so the new report collides with the old one
    // in every folder.
    const QString fileName = QStringLiteral("telemetry_%1.pdf").arg(screen.exporter.epochMs);
    const QByteArray old("%PDF-1.4 the old report");
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile report(folder + "/" + fileName);
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(old);
        report.close();
        disk_faults::openFoldersToOthers(dir.path(), folder);
        // The rights are taken away last, because the old report could not be written into a
        // folder that is already read-only.
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    }
    benchRun();
    InferReportServices services = screen.services();
    // savePrimary is the step taken when exportPdf is called without asking for a dialog.
    services.exporter.savePrimary = [desktop](const QByteArray& bytes, const QString& name) {
        return saveTelemetryPdfPrimary(bytes, name, desktop);
    };
    const std::unique_ptr<InferReportController> started = startedPage(services);
    InferReportController& page = *started;
    {
        // The guard lives only as long as this block, so the wait must be inside it: the write has
        // to happen while the rights are reduced. A superuser would pass the read-only folders,
        // and the test would prove nothing.
        const disk_faults::AsUnprivilegedUser unprivileged;
        ASSERT_TRUE(unprivileged.holds());
        page.exportPdf(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.exporting(); }, 10'000));
    }

    ASSERT_TRUE(page.error());
    EXPECT_TRUE(page.error()->startsWith("PDF export failed: cannot write " + folders.back() + "/" + fileName + ": "))
        << page.error()->toStdString();
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        QFile report(folder + "/" + fileName);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        EXPECT_EQ(report.readAll(), old);
        // Hidden entries are listed too, so a leftover temporary whose name starts with a dot
        // would also be found.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{fileName});
        // The temporary folder can be removed again.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_TRUE(screen.notices.empty());
}

TEST_F(TelemetryExportTest, SaveAsUsesTheChosenFile) {
    benchRun();
    controller().exportPdf(true);
    ASSERT_TRUE(exportEnds());
    EXPECT_FALSE(controller().error());
    EXPECT_EQ(screen.noticeTexts().back(), "Saved to /picked/report.pdf");
    // The action has to reveal the chosen file, not one in the downloads folder.
    screen.notices.back().action();
    EXPECT_EQ(screen.exporter.revealed, std::vector<QString>{"/picked/report.pdf"});
}

TEST_F(TelemetryExportTest, ASecondExportWaitsForTheFirstAndPollsGoOn) {
    benchRun();
    // With this answer the build stays open until finishBuild is called, which gives the test time
    // to act in the middle of an export.
    screen.exporter.build = FakeExport::Answer::later;
    controller().exportPdf();
    // This call is dropped, not queued, even though it asks for a dialog. One payload is built and
    // one file is saved, and only the call made after the end brings the count to two.
    controller().exportPdf(true);
    // A poll during the export must not end it or start another.
    controller().pollTick();
    EXPECT_TRUE(controller().exporting());
    EXPECT_EQ(screen.exporter.payloads.size(), 1u);
    screen.exporter.finishBuild();
    ASSERT_TRUE(exportEnds());
    EXPECT_EQ(screen.exporter.savedBytes, std::vector<QByteArray>{"%PDF-1.4 late"});
    screen.exporter.build = FakeExport::Answer::now;
    controller().exportPdf();
    ASSERT_TRUE(exportEnds());
    EXPECT_EQ(screen.exporter.payloads.size(), 2u);
}

TEST_F(TelemetryExportTest, AnExportOutlivesItsPageButShowsNothing) {
    benchRun();
    screen.exporter.build = FakeExport::Answer::later;
    controller().exportPdf();
    // The count is taken while the build is still open, so anything the export shows later would
    // change it.
    const std::size_t notices = screen.notices.size();
    controller().close();
    screen.exporter.finishBuild();
    // The page is closed, so the wait looks at the saved bytes instead of the page's state. The
    // save must still happen, as the user asked for the file.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screen.exporter.savedBytes.empty(); }, 10'000));
    EXPECT_EQ(screen.exporter.savedBytes, std::vector<QByteArray>{"%PDF-1.4 late"});
    // The steps after the save run on the event loop: let every posted one run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(screen.notices.size(), notices);
}
