/*
 * Runs the PDF export functions against a temporary folder tree and checks where the bytes land,
 * which message comes back and which errors reach the caller. The fixture hands the export a set
 * of service functions that read their answers from its own fields and record each request in
 * lists. A test therefore sets folders and answers first, calls the export, waits for the returned
 * future, and then compares the files on disk and the recorded requests. The cases cover quick
 * save with its folder fallbacks, save-as with its dialog, the removal of leftover temporaries,
 * and showing a saved file.
 */
#include "infer_report/telemetry_pdf_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An upper bound of 30 seconds, not a delay: the waits return as soon as their condition holds.
constexpr int kExportWaitMs = 30000;
// The tests compare these 21 bytes with the file's content and do not parse them, so they need not
// form a full document.
const QByteArray kPdfBytes("%PDF-1.4 report bytes");

// Gives a future that is already finished when the service returns it. The value is taken by copy,
// so a test that changes its answer later does not alter a future handed out before.
template <typename T>
QFuture<T> answered(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    // The result must be added and the promise finished before it leaves scope; a promise
    // destroyed unfinished cancels its future, and the export would see no answer.
    promise.finish();
    return promise.future();
}

template <typename T>
bool settle(const QFuture<T>& future) {
    // Waiting this way keeps the event loop turning, so steps of the export that are queued to
    // this thread can run. A plain blocking wait would hold them up.
    return QTest::qWaitFor([&] { return future.isFinished(); }, kExportWaitMs);
}

// A file that is missing or cannot be opened reads as empty, the same as an empty file. Comparing
// with the non-empty test bytes therefore also proves that the file exists.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folders in a temporary folder; the dialog, the question and the desktop are recorded and answered by the test.
class TelemetryPdfExport : public ::testing::Test {
protected:
    QString home() const { return m_dir.filePath("home"); }
    QString documents() const { return m_dir.filePath("home/Documents"); }
    // A path below a plain file: no folder can ever be made there, not even by root.
    QString blocked() const { return m_dir.filePath("plain-file/below"); }

    // Only the home folder is made here. Downloads and Documents stay absent, so a save that lands
    // there shows that the export creates its own folders.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(home());
        // This file is what makes blocked() work: a path below it has a file where a folder would
        // be needed. Opening it for writing creates it, and leaving the scope closes it.
        QFile plain(m_dir.filePath("plain-file"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }

    // The functions capture the fixture and read its fields when they are called, so a field
    // changed after this call still counts. They must not be called once the fixture is gone. Each
    // call builds a new set, but all sets record into the same lists.
    TelemetryPdfExportServices services() {
        TelemetryPdfExportServices s;
        s.systemDownloadsFolder = [this] { return systemDownloads; };
        s.homeFolder = [this] { return homeFolder; };
        s.documentsFolder = [this] { return documentsFolder; };
        s.pickSaveFile = [this](const TelemetryPdfSaveDialogRequest& request) {
            dialogs.push_back(request);
            return answered(dialogAnswer);
        };
        s.confirmReplace = [this](const QString& path) {
            questions << path;
            return answered(replaceAnswer);
        };
        s.showInFileManager = [this](const QString& path) {
            shown << path;
            return answered(fileManagerAnswers);
        };
        // Records the command and reports success without starting a process, so the tests open no
        // window on the desktop.
        s.startProcess = [this](const QString& program, const QStringList& arguments) {
            started.push_back({program, arguments});
            return true;
        };
        return s;
    }

    // For saves expected to succeed: result() rethrows the error of a failed export, so tests of
    // failures read the future themselves. EXPECT is used because ASSERT cannot return from a
    // function that has a value to return.
    TelemetryPdfSaveResult savePrimary(const QString& fileName = "telemetry_1700000000000.pdf") {
        const QFuture<TelemetryPdfSaveResult> saved = saveTelemetryPdfPrimary(kPdfBytes, fileName, services());
        EXPECT_TRUE(settle(saved));
        return saved.result();
    }

    std::optional<TelemetryPdfSaveResult> saveAs(const QString& suggested = "telemetry_1.pdf") {
        const QFuture<std::optional<TelemetryPdfSaveResult>> saved =
            saveTelemetryPdfShareOrPick(kPdfBytes, suggested, services());
        EXPECT_TRUE(settle(saved));
        // Reading a result that is not there is not allowed, so a future without one becomes
        // nullopt. A future that carries an error has no result either and would look like a
        // cancelled dialog here, which is why the failed-write test avoids this helper.
        return saved.resultCount() > 0 ? saved.result() : std::nullopt;
    }

    // Must stay declared before homeFolder and documentsFolder: their initial values call home()
    // and documents(), which read this folder, and members are initialised in the order of
    // declaration.
    QTemporaryDir m_dir;
    // Starts empty, which stands for a system that names no downloads folder; quick save then goes
    // to Downloads in the home folder.
    QString systemDownloads;
    QString homeFolder = home();
    QString documentsFolder = documents();
    // Without a value the dialog counts as cancelled, so a test that expects a file must set it.
    std::optional<QString> dialogAnswer;
    bool replaceAnswer = false;
    bool fileManagerAnswers = true;
    std::vector<TelemetryPdfSaveDialogRequest> dialogs;
    QStringList questions;
    QStringList shown;
    std::vector<std::pair<QString, QStringList>> started;
};

TEST_F(TelemetryPdfExport, CandidatesAreTheSystemFolderThenHomeDownloadsEachOnce) {
    struct Case {
        const char* system;
        const char* home;
        QStringList expected;
    };
    // The system folder comes first and a repeated path is dropped, as in the first row. The
    // comparison respects case, so "downloads" and "Downloads" both stay in the second row. An
    // empty system or home folder adds no candidate.
    const Case cases[] = {
        {"/home/u/Downloads", "/home/u", {"/home/u/Downloads"}},
        {"/home/u/downloads", "/home/u", {"/home/u/downloads", "/home/u/Downloads"}},
        {"/data/dl", "/home/u", {"/data/dl", "/home/u/Downloads"}},
        {"", "/home/u", {"/home/u/Downloads"}},
        {"/data/dl", "", {"/data/dl"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        systemDownloads = c.system;
        homeFolder = c.home;
        EXPECT_EQ(telemetryDownloadCandidates(services()), c.expected) << c.system << " | " << c.home;
    }
    // The last row has left the system folder empty too, so no candidate remains and there is no
    // downloads folder to name.
    homeFolder.clear();
    EXPECT_FALSE(userDownloadsDirectory(services()).has_value());
}

TEST_F(TelemetryPdfExport, QuickSaveLandsInTheDownloadsFolderItCreates) {
    const TelemetryPdfSaveResult result = savePrimary();
    const QString expected = home() + "/Downloads/telemetry_1700000000000.pdf";
    EXPECT_EQ(result.path, expected);
    EXPECT_EQ(result.message, "Saved to " + expected);
    EXPECT_EQ(contents(expected), kPdfBytes);
    // The notice points at a real file, and no file named with a backslash lands in the home folder.
    EXPECT_EQ(QDir(home()).entryList(QDir::Files), QStringList());
}

TEST_F(TelemetryPdfExport, QuickSaveReplacesAFileOfTheSameName) {
    QDir().mkpath(home() + "/Downloads");
    QFile old(home() + "/Downloads/telemetry_1.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These 53 bytes are longer than the 21 of the new report. A write that did not cut the old
    // file would leave its tail behind, and the byte comparison would fail.
    old.write("an older, longer report that must not survive in part");
    // Closing flushes the old bytes to disk, so the export really meets the longer file.
    old.close();
    EXPECT_EQ(contents(savePrimary("telemetry_1.pdf").path), kPdfBytes);
}

TEST_F(TelemetryPdfExport, QuickSaveFallsBackFolderByFolder) {
    // The system folder cannot be created, so the save moves on to the second candidate instead of
    // failing.
    systemDownloads = blocked();
    EXPECT_EQ(savePrimary().path, home() + "/Downloads/telemetry_1700000000000.pdf");

    // Now the home candidate becomes plain-file/Downloads, which cannot be made either. With both
    // candidates gone, the save uses telemetry_exports below the documents folder and creates that
    // whole path.
    homeFolder = m_dir.filePath("plain-file");
    const TelemetryPdfSaveResult result = savePrimary();
    EXPECT_EQ(result.path, documents() + "/telemetry_exports/telemetry_1700000000000.pdf");
    EXPECT_EQ(result.message, "Saved to " + result.path);
    EXPECT_EQ(contents(result.path), kPdfBytes);
}

TEST_F(TelemetryPdfExport, QuickSaveFailsOnlyWhenTheExportsFolderFailsToo) {
    systemDownloads = blocked();
    // An empty home folder removes its candidate, the system folder is blocked, and the blocked
    // documents folder takes away the last resort.
    homeFolder.clear();
    documentsFolder = blocked();
    const QFuture<TelemetryPdfSaveResult> saved = saveTelemetryPdfPrimary(kPdfBytes, "telemetry_2.pdf", services());
    ASSERT_TRUE(settle(saved));
    // The save reports its error through the future, so it appears when the result is read.
    // telemetryAppExportsDir below throws at the call itself.
    EXPECT_THROW(saved.result(), TelemetryPdfExportError);
    EXPECT_THROW(telemetryAppExportsDir(services()), TelemetryPdfExportError);
}

TEST_F(TelemetryPdfExport, QuickSaveRefusesANameThatLeavesTheFolder) {
    // Joined to home/Downloads, this name would resolve to home/escape.pdf, which is the path
    // checked at the end.
    const QFuture<TelemetryPdfSaveResult> saved = saveTelemetryPdfPrimary(kPdfBytes, "../escape.pdf", services());
    ASSERT_TRUE(settle(saved));
    EXPECT_THROW(saved.result(), TelemetryPdfExportError);
    EXPECT_FALSE(QFileInfo::exists(home() + "/escape.pdf"));
}

// A run killed between an export's temporary and its rename leaves "telemetry_<…>.pdf.XXXXXX" in a downloads
// folder; the next start removes exactly those.
TEST_F(TelemetryPdfExport, StaleTemporariesOfExportsAreRemovedAndNothingElse) {
    systemDownloads = m_dir.filePath("downloads");
    const QString homeDownloads = home() + "/Downloads";
    const QString exports = documents() + "/telemetry_exports";
    // One leftover in each of the three places quick save can write to. The name must start with
    // "telemetry_" and end in ".pdf." plus six letters; what lies between may hold a space.
    const QStringList stale = {systemDownloads + "/telemetry_1700000000000.pdf.AbCdEf",
                               homeDownloads + "/telemetry_1.pdf.QwErTy", exports + "/telemetry_x y.pdf.zZzZzZ"};
    // Each name misses the pattern in one point: no suffix, five letters, a digit among the six,
    // another start, something before "telemetry_", another extension, or seven letters.
    const QStringList kept = {
        systemDownloads + "/telemetry_1.pdf",           systemDownloads + "/telemetry_1.pdf.AbCdE",
        systemDownloads + "/telemetry_1.pdf.AbC1Ef",    systemDownloads + "/report.pdf.AbCdEf",
        systemDownloads + "/my_telemetry_1.pdf.AbCdEf", systemDownloads + "/telemetry_1.txt.AbCdEf",
        homeDownloads + "/telemetry_1.pdf.AbCdEfG",
    };
    for (const QString& path : stale + kept) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The name fits the pattern, but it belongs to a folder, and the clean-up must remove files
    // only.
    ASSERT_TRUE(QDir().mkpath(systemDownloads + "/telemetry_2.pdf.FoLdEr"));

    removeStaleTelemetryPdfTemporaries(services());

    for (const QString& path : stale) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    for (const QString& path : kept) {
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo(systemDownloads + "/telemetry_2.pdf.FoLdEr").isDir());
}

TEST_F(TelemetryPdfExport, SaveAsOpensTheDialogInHomeDownloads) {
    // The answer already ends in .pdf, so it is used as it is and no question about replacing is
    // needed.
    dialogAnswer = m_dir.filePath("chosen.pdf");
    const std::optional<TelemetryPdfSaveResult> result = saveAs("telemetry_42.pdf");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Save telemetry PDF");
    EXPECT_EQ(dialogs[0].suggestedName, "telemetry_42.pdf");
    EXPECT_EQ(dialogs[0].initialFolder, home() + "/Downloads");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, m_dir.filePath("chosen.pdf"));
    EXPECT_EQ(result->message, "Saved to " + result->path);
    EXPECT_EQ(contents(result->path), kPdfBytes);
}

TEST_F(TelemetryPdfExport, SaveAsNamesTheFileAsTheDialogAnswerEnds) {
    struct Case {
        const char* answer;
        const char* written;
    };
    // An ending of .pdf in either case is kept. Any other name gets ".pdf" added after its own
    // extension, so report.txt becomes report.txt.pdf and not report.pdf.
    const Case cases[] = {
        {"report.PDF", "report.PDF"},
        {"report.pdf", "report.pdf"},
        {"report.txt", "report.txt.pdf"},
        {"plain", "plain.pdf"},
    };
    for (const Case& c : cases) {
        dialogAnswer = m_dir.filePath(c.answer);
        const std::optional<TelemetryPdfSaveResult> result = saveAs();
        ASSERT_TRUE(result.has_value()) << c.answer;
        EXPECT_EQ(result->path, m_dir.filePath(c.written));
        EXPECT_EQ(contents(result->path), kPdfBytes);
    }
    // The bytes must go to the extended name alone. The extended names were still free, so no
    // question was asked.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("report.txt")));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TelemetryPdfExport, CancellingTheDialogWritesNothing) {
    // A dialog can report a cancel as no value or as an empty path; both must end without a
    // result.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("")}) {
        dialogAnswer = answer;
        EXPECT_FALSE(saveAs().has_value());
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"plain-file"});
}

TEST_F(TelemetryPdfExport, AnAppendedNameAsksBeforeReplacingAFile) {
    const QString existing = m_dir.filePath("report.pdf");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    // The dialog returns "report", but the file written would be report.pdf. The dialog could not
    // have asked about that name, so the export has to ask itself.
    dialogAnswer = m_dir.filePath("report");

    // A refusal ends like a cancelled dialog, with no result and the old bytes untouched.
    replaceAnswer = false;
    EXPECT_FALSE(saveAs().has_value());
    EXPECT_EQ(questions, QStringList{existing});
    EXPECT_EQ(contents(existing), "kept");

    replaceAnswer = true;
    const std::optional<TelemetryPdfSaveResult> result = saveAs();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, existing);
    EXPECT_EQ(contents(existing), kPdfBytes);

    // A name the dialog itself returned was its own question: no second one.
    questions.clear();
    dialogAnswer = existing;
    EXPECT_TRUE(saveAs().has_value());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TelemetryPdfExport, AFailedWriteAfterTheDialogReachesTheCaller) {
    // A path the user picked has no fallback folder, unlike quick save: the error is delivered
    // instead of the report landing somewhere else.
    dialogAnswer = blocked() + "/report.pdf";
    const QFuture<std::optional<TelemetryPdfSaveResult>> saved =
        saveTelemetryPdfShareOrPick(kPdfBytes, "telemetry_1.pdf", services());
    ASSERT_TRUE(settle(saved));
    EXPECT_THROW(saved.result(), TelemetryPdfExportError);
}

TEST_F(TelemetryPdfExport, RevealShowsTheFileOrOpensItsFolder) {
    const QString path = savePrimary().path;
    const QString folder = home() + "/Downloads";

    revealTelemetryPdf(path, services());
    // The reveal call gives back nothing to wait for, so the test watches the recorded request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, kExportWaitMs));
    EXPECT_EQ(shown, QStringList{path});

    // When the file manager refuses, the folder is opened with xdg-open. The shown list is already
    // filled by the first call, so the wait below watches the started list instead.
    fileManagerAnswers = false;
    revealTelemetryPdf(path, services());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.empty(); }, kExportWaitMs));
    // Only the refused call opened the folder: the accepted one started nothing.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "xdg-open");
    EXPECT_EQ(started[0].second, QStringList{folder});
}

TEST_F(TelemetryPdfExport, RevealOfNothingOrOfADeletedFileDoesNothing) {
    const QString path = savePrimary().path;
    ASSERT_TRUE(QFile::remove(path));
    // The file manager is asked at once when there is a file to show.
    for (const QString& target : {QString(), path, home()}) {
        revealTelemetryPdf(target, services());
    }
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(started.empty());
}

}  // namespace
