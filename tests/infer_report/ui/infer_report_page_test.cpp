#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/zozizadivo_storage.h"
#include "base/shown_text.h"
#include "engine/kessal_engine.h"
#include "infer_report/telemetry_page_fixture.h"
#include "infer_report/ui/file_import_zone.h"
#include "infer_report/ui/infer_report_page.h"
#include "infer_report/ui/infer_report_reports_tab.h"
#include "infer_report/ui/infer_report_session_tab.h"
#include "infer_report/ui/telemetry_cross_device_card.h"
#include "infer_report/ui/telemetry_device_card_view.h"
#include "infer_report/ui/telemetry_project_row.h"
#include "infer_report/ui/telemetry_row_list.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "support/wait_for_animations.h"
#include "support/widget_shot.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_switch.h"

using telemetry_fixture::advance;
using telemetry_fixture::control;
using telemetry_fixture::FakeExport;
using telemetry_fixture::forceStatus;
using namespace std::chrono_literals;

namespace {

// A press and a release through the window at a point of the widget, with the event loop turning between them.
void pressAndRelease(QWidget* widget, QPoint at) {
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    // The press goes to the window and not to the widget, so Qt finds the receiver by position. A
    // widget lying on top gets it, as with a real mouse, and the notice test depends on that.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    // What the press sets off, such as a change of focus or layout, happens before the release, as
    // it does for a user.
    QCoreApplication::processEvents();
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QCoreApplication::processEvents();
}

// Sends the enter and the drop straight to the zone, past Qt's own check whether the widget
// accepts drops. A disabled zone must therefore refuse them in its handlers. Both sends finish
// before they return, so the data can live on the stack.
void drop(QWidget* zone, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    const QPointF at = QRectF(zone->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &event);
}

// Lets rows replaced by a rebuild go and the new ones show.
void settle() {
    // processEvents alone leaves deferred deletions waiting, and findChildren would still return
    // the old rows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The texts of the labels under `widget` that are shown, in creation order.
QStringList shownTexts(const QWidget* widget) {
    settle();
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        // Visibility is asked relative to the window, so labels on a tab that is not current are
        // left out even though they exist.
        if (label->isVisibleTo(widget->window()) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts;
}

}  // namespace

// The page over the stand-in, booted, 1200 × 720 on the offscreen screen.
class InferReportPageTest : public TelemetryControllerFixture {
protected:
    void TearDown() override {
        // The page was given the engine and the screen services of the base fixture, so it has to
        // be destroyed before the base tears them down.
        m_page.reset();
        TelemetryControllerFixture::TearDown();
    }
    // Creates the page at the first call, so a test can prepare the engine or the exporter
    // beforehand. It returns only after the controller has finished booting, or after the wait has
    // failed the test.
    InferReportPage& page() {
        if (!m_page) {
            m_page = std::make_unique<InferReportPage>(engine(), screen.services());
            m_page->resize(1200, 720);
            m_page->show();
            EXPECT_TRUE(QTest::qWaitFor([this] { return !m_page->controller().booting(); }, 10'000));
        }
        return *m_page;
    }
    InferReportProjectTab& projectTab() { return *page().projectTab(); }
    InferReportSessionTab& sessionTab() { return *page().sessionTab(); }
    InferReportReportsTab& reportsTab() { return *page().reportsTab(); }
    // A project run to its end on this device, sim-worker and sim-tablet.
    void fleetRun() {
        InferReportController& controller = page().controller();
        controller.createProject(QStringLiteral("Fleet"), QString(), true);
        controller.importEntityPath(entityFile());
        controller.importSamplesPath(samplesFile());
        controller.startHost();
        advance(10'000);
        controller.pollTick();
        controller.startRun();
        advance(10'000);
        controller.pollTick();
        // Catches a fleet that did not form. A failure here ends only this helper, and the calling
        // test goes on.
        ASSERT_EQ(controller.status().devices.size(), 3u);
    }

private:
    std::unique_ptr<InferReportPage> m_page;
};

TEST_F(InferReportPageTest, WithoutAProjectTheZonesAreDimAndIgnoreDrops) {
    FileImportZone* samples = projectTab().samplesZone();
    EXPECT_FALSE(samples->zoneEnabled());
    EXPECT_FALSE(projectTab().entityZone()->zoneEnabled());
    EXPECT_TRUE(projectTab().noProjectWarning()->isVisibleTo(&page()));
    drop(samples, {samplesFile()});
    drop(projectTab().entityZone(), {entityFile()});
    EXPECT_EQ(standin::callCount("KessalInferReportImportSamplesFile"), 0);
    EXPECT_EQ(standin::callCount("KessalInferReportImportEntity"), 0);
    // An ignored drop is silent: it calls no import and shows no error either.
    EXPECT_TRUE(page().errorText().isEmpty());
}

TEST_F(InferReportPageTest, ADropImportsTheFirstMatchingFileAsDropped) {
    page().controller().createProject(QStringLiteral("Bench"), QString(), true);
    ASSERT_TRUE(projectTab().samplesZone()->zoneEnabled());
    EXPECT_FALSE(projectTab().noProjectWarning()->isVisibleTo(&page()));

    // The file ending is matched without regard to case, and the path reaches the engine with its
    // upper-case name unchanged.
    const QString upper = samplesFile(2, QStringLiteral("BENCH.JSON"));
    drop(projectTab().samplesZone(), {upper});
    EXPECT_EQ(standin::lastArgs("KessalInferReportImportSamplesFile"),
              std::vector<std::string>{standin::quoted(upper.toStdString())});
    EXPECT_EQ(projectTab().samplesZone()->label(), "Samples loaded (2)");

    const QString notes = writeFile(QStringLiteral("notes.txt"), "n");
    const QString second = entityFile(QStringLiteral("second.entity"));
    const QString third = entityFile(QStringLiteral("third.entity"));
    // The text file is skipped, the first .entity file is imported, and the third file is ignored:
    // one drop makes one import.
    drop(projectTab().entityZone(), {notes, second, third});
    EXPECT_EQ(standin::callCount("KessalInferReportImportEntity"), 1);
    EXPECT_EQ(standin::lastArgs("KessalInferReportImportEntity"),
              std::vector<std::string>{standin::quoted(second.toStdString())});
    EXPECT_EQ(projectTab().entityZone()->label(), "Entity: second.entity");

    // With no matching file in the drop, the page names the kind of file that the zone expects.
    drop(projectTab().samplesZone(), {notes});
    EXPECT_EQ(page().errorText(), "Drop a samples.json file");
    drop(projectTab().entityZone(), {notes});
    EXPECT_EQ(page().errorText(), "Drop a .entity file");
}

// The import dialogs open where a user keeps files, then in the folder of the last file picked; never in the
// program's folder.
TEST_F(InferReportPageTest, TheImportDialogOpensInTheDocumentsThenTheLastFolderUsed) {
    page().controller().createProject(QStringLiteral("Bench"), QString(), true);
    // Clicks the zone and waits for the dialog to become visible, since it may open only after the
    // event loop has turned. It gives back the dialog found below the page's window, or null after
    // a failed wait.
    const auto openedDialog = [this](FileImportZone* zone) {
        pressAndRelease(zone, zone->rect().center());
        QFileDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = page().window()->findChild<QFileDialog*>();
                return dialog != nullptr && dialog->isVisible();
            },
            10'000));
        return dialog;
    };
    const QString expected = ZozizadivoStorage::documentsFolder();
    // The canonical path of a missing folder is empty, and two empty paths would compare equal.
    // This check keeps the comparison below meaningful.
    ASSERT_TRUE(QFileInfo(expected).isDir());

    QFileDialog* first = openedDialog(projectTab().entityZone());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QDir(first->directory()).canonicalPath(), QDir(expected).canonicalPath());
    EXPECT_NE(QDir(first->directory()).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString samples = elsewhere.filePath("samples.json");
    QFile(samples).open(QIODevice::WriteOnly);
    // Announces the chosen file without using the dialog's own file list, then closes it as
    // accepted.
    emit first->fileSelected(samples);
    // QFileDialog makes done() protected, but its base class QDialog has it public. The cast
    // reaches it, and the call still runs the dialog's own version.
    static_cast<QDialog*>(first)->done(QDialog::Accepted);
    // Lets the closed dialog go, so that the next search does not find it in place of the new one.
    settle();

    // The first file was picked through the entity zone and this is the samples zone, so both
    // share one remembered folder.
    QFileDialog* second = openedDialog(projectTab().samplesZone());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QDir(second->directory()).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
    second->reject();
    settle();
}

TEST_F(InferReportPageTest, TheCreateFormSendsTheTypedValues) {
    projectTab().businessField()->setText(QStringLiteral(" Acme "));
    projectTab().sweepSwitch()->click();
    projectTab().createButton()->click();
    EXPECT_EQ(standin::lastArgs("KessalInferReportCreateProjectJSON"),
              (std::vector<std::string>{"\"Inference telemetry\"", "\"Acme\"", "0"}));
    // Creating a project rebuilds the list, so the replaced rows must be gone before they are
    // counted.
    settle();
    const auto rows = projectTab().projectList()->findChildren<TelemetryProjectRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]->markedOpen());
}

TEST_F(InferReportPageTest, SessionButtonsFollowTheStatus) {
    struct Case {
        nlohmann::json status;
        bool host;
        bool start;
        bool scan;
        bool bar;
    };
    // Hosting needs a project, whatever the role. Starting also needs the host role and no run in
    // progress. Scanning is blocked only while a scan runs, and the bar shows only during a run.
    // The progress of 1.5 lies past the end on purpose.
    const std::vector<Case> cases{
        {nlohmann::json::object(), false, false, true, false},
        {{{"project", {{"id", "a"}}}, {"role", "worker"}}, true, false, true, false},
        {{{"project", {{"id", "a"}}}, {"role", "host"}}, true, true, true, false},
        {{{"project", {{"id", "a"}}}, {"role", "host"}, {"running", true}, {"progress", 1.5}}, true, false, true, true},
        {{{"scanning", true}, {"scan_progress", 0.5}}, false, false, false, false},
    };
    // The run bar can count as visible only when its tab is the current one.
    page().tabs()->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.dump());
        forceStatus(c.status);
        page().controller().pollTick();
        EXPECT_EQ(sessionTab().hostButton()->isEnabled(), c.host);
        EXPECT_EQ(sessionTab().startButton()->isEnabled(), c.start);
        EXPECT_EQ(sessionTab().scanButton()->isEnabled(), c.scan);
        EXPECT_TRUE(sessionTab().joinButton()->isEnabled());
        EXPECT_EQ(sessionTab().runBar()->isVisibleTo(&page()), c.bar);
        if (c.bar) {
            // A progress above 1 must stop at the full bar.
            EXPECT_EQ(sessionTab().runBar()->value(), sessionTab().runBar()->maximum());
        }
    }
    // The last row of the table is still in force, so the page shows a running scan.
    EXPECT_EQ(sessionTab().scanButton()->text(), "Scanning LAN…");
    EXPECT_TRUE(sessionTab().scanBar()->isVisibleTo(&page()));
}

TEST_F(InferReportPageTest, HostingShowsAddressesWorkersAndDeviceProgress) {
    // No port is given, so the default 17484 appears in the hosting line and behind the address.
    // The progress 0.456 is shown rounded, as 46%.
    forceStatus(
        {{"project", {{"id", "a"}}},
         {"hosting", true},
         {"role", "host"},
         {"local_ips", {"10.0.0.2"}},
         {"connected_workers", {{{"device_name", "phone"}, {"remote_addr", "10.0.0.8"}}}},
         {"devices", {{{"device_name", "pc"}, {"state", "running"}, {"detail", "Sample 1/3"}, {"progress", 0.456}}}}});
    page().tabs()->setCurrentIndex(1);
    page().controller().pollTick();
    EXPECT_FALSE(sessionTab().hostButton()->isVisibleTo(&page()));
    EXPECT_EQ(sessionTab().hostingLine()->text(), "Hosting on port 17484");
    EXPECT_EQ(sessionTab().joinAt()->text(), "Workers join at:\n  10.0.0.2:17484");
    EXPECT_EQ(sessionTab().workersHeading()->text(), "Connected workers (1)");
    EXPECT_EQ(sessionTab().workers()->rowTexts(), QStringList{"phone | 10.0.0.8"});
    EXPECT_EQ(sessionTab().deviceProgress()->rowTexts(), QStringList{"pc | running · Sample 1/3 | 46%"});

    // Without local addresses there is nothing to join at, so that text hides; the empty worker
    // list shows a hint in its place.
    forceStatus({{"project", {{"id", "a"}}}, {"hosting", true}, {"role", "host"}});
    page().controller().pollTick();
    EXPECT_FALSE(sessionTab().joinAt()->isVisibleTo(&page()));
    EXPECT_TRUE(
        shownTexts(&sessionTab()).contains("None yet — start Host, then Join from other devices on the same Wi‑Fi"));
}

// The engine's texts are shown cut, without what would reorder or break them; a status past the bound is not read
// and the page keeps what it showed.
TEST_F(InferReportPageTest, EngineTextsShowCutAndAStatusPastTheBoundIsNotRead) {
    // 100,000 letters, far more than a label takes, followed by a right-to-left mark and a line
    // break, which must not reach the screen.
    const std::string longText = std::string(100'000, 'e') + "\u200f\n";
    forceStatus({{"error", longText},
                 {"hosting", true},
                 {"role", "host"},
                 {"local_ips", {longText}},
                 {"connected_workers", {{{"device_name", longText}, {"remote_addr", longText}}}}});
    page().tabs()->setCurrentIndex(1);
    page().controller().pollTick();
    const QString cutLabel = QString(shown_text::kMaxLabelChars, 'e') + QString::fromUtf8("…");
    EXPECT_EQ(page().errorText(), cutLabel);
    EXPECT_TRUE(sessionTab().joinAt()->text().startsWith("Workers join at:\n  " + QString(100, 'e')));
    // The address block has a cut of its own, with a separate last line that says so, whereas a
    // label ends in a single ellipsis.
    EXPECT_TRUE(sessionTab().joinAt()->text().endsWith(QString::fromUtf8("\n… (cut)")));
    // Within one row the name and the address are cut at different lengths.
    EXPECT_EQ(sessionTab().workers()->rowTexts(),
              QStringList{QString(shown_text::kMaxNameChars, 'e') + QString::fromUtf8("…") + " | " + cutLabel});

    // The error text alone fills the allowed size, so with the JSON around it the reply is certain
    // to be too large. The page must go on showing the earlier error.
    forceStatus({{"error", std::string(KessalEngine::kMaxStatusBytes, 'x')}});
    page().controller().pollTick();
    EXPECT_EQ(page().errorText(), cutLabel);
}

TEST_F(InferReportPageTest, PeerTextsShowAsPlainTextAndJoinTheirPort) {
    const QString markup = QStringLiteral("<b>desk</b><img src=x>");
    forceStatus({{"scan_peers",
                  {{{"ip", "192.0.2.42"}, {"device", markup.toStdString()}, {"title", "<i>T</i>"}},
                   {{"ip", "192.0.2.43"}, {"port", 17999}}}},
                 {"connected_workers", {{{"device_name", "<script>x</script>"}}}},
                 {"hosting", true}});
    page().tabs()->setCurrentIndex(1);
    page().controller().pollTick();
    // The first peer has no port and the second no name, so each shows one default. The markup has
    // to appear letter by letter.
    EXPECT_EQ(sessionTab().scanPeers()->rowTexts(),
              (QStringList{markup + " · <i>T</i> | 192.0.2.42:17484", "Host | 192.0.2.43:17999"}));
    for (const QLabel* label : sessionTab().findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;  // an icon
        }
        // By default a label guesses whether its text is markup, and a name sent by another device
        // could then be drawn as such. Each label with text must therefore be set to plain text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    settle();
    const auto joins = sessionTab().scanPeers()->findChildren<QPushButton*>();
    ASSERT_EQ(joins.size(), 2);
    control({{"reply", {{"KessalInferReportStatusJSON", nullptr}}}});
    // The second button must send the address and port of its own row, 17999 and not the default.
    joins[1]->click();
    EXPECT_EQ(standin::lastArgs("KessalInferReportJoin"), (std::vector<std::string>{"\"192.0.2.43\"", "17999"}));
}

TEST_F(InferReportPageTest, TheTypedHostJoinsTrimmedAndSpacesCallNothing) {
    page().tabs()->setCurrentIndex(1);
    // Spaces alone count as no host: the page shows a hint and the engine is not called.
    sessionTab().hostField()->setText(QStringLiteral("   "));
    sessionTab().joinButton()->click();
    EXPECT_EQ(page().errorText(), "Enter host IP or scan LAN");
    EXPECT_EQ(standin::callCount("KessalInferReportJoin"), 0);
    sessionTab().hostField()->setText(QStringLiteral(" 192.0.2.42"));
    sessionTab().joinButton()->click();
    // A join that works also clears the error left by the attempt before it.
    EXPECT_EQ(page().errorText(), "");
    EXPECT_EQ(sessionTab().hostLine()->text(), "Connected to host 192.0.2.42");
}

TEST_F(InferReportPageTest, TheReportsTabAsksTheEngineOnlyWhileShownAndRebuildsOnlyOnChange) {
    fleetRun();
    page().controller().pollTick();
    EXPECT_EQ(standin::callCount("KessalInferReportAggregateJSON"), 0) << "hidden: nothing fetched";

    page().tabs()->setCurrentIndex(2);
    // Switching to the tab fetches the aggregate at once, without waiting for the next poll.
    EXPECT_EQ(standin::callCount("KessalInferReportAggregateJSON"), 1);
    const auto cards = reportsTab().cards()->findChildren<TelemetryDeviceCardView*>();
    ASSERT_EQ(cards.size(), 3);
    // A QPointer turns null when its widget is destroyed, so it tells whether the same card is
    // still there or has been rebuilt.
    const QPointer<TelemetryDeviceCardView> first = cards[0];
    const QString raw = reportsTab().rawJson()->toPlainText();
    EXPECT_TRUE(raw.contains("\"perf_cpu\": {")) << "indented by two spaces";
    EXPECT_FALSE(reportsTab().rawJson()->isVisibleTo(&page())) << "the section starts closed";

    page().controller().pollTick();
    // The poll asks the engine again, but an equal answer leaves the widgets alone.
    EXPECT_EQ(standin::callCount("KessalInferReportAggregateJSON"), 2);
    EXPECT_TRUE(first) << "nothing changed: the cards stay";
    EXPECT_EQ(reportsTab().rawJson()->toPlainText(), raw);

    page().tabs()->setCurrentIndex(0);
    page().controller().pollTick();
    // With another tab in front, the poll adds no further call.
    EXPECT_EQ(standin::callCount("KessalInferReportAggregateJSON"), 2);

    // Makes the next run differ in its results, so the aggregate changes and the tab has to
    // rebuild.
    control({{"telemetry_mismatch", true}});
    page().controller().startRun();
    page().tabs()->setCurrentIndex(2);
    EXPECT_FALSE(first) << "a new run: new cards";
    EXPECT_NE(reportsTab().rawJson()->toPlainText(), raw);
    reportsTab().rawToggle()->click();
    EXPECT_TRUE(reportsTab().rawJson()->isVisibleTo(&page()));
}

TEST_F(InferReportPageTest, TheRawJsonIsTheAggregateAsItCameAndANewTimeAloneChangesNothing) {
    fleetRun();
    KessalJson reply = engine().inferReportAggregate();
    ASSERT_TRUE(reply.contains("summary"));
    // Answers each later aggregate request with this text until it is replaced, which gives the
    // test full control over what changes between two polls.
    const auto forceAggregate = [](const KessalJson& aggregate) {
        control({{"reply", {{"KessalInferReportAggregateJSON", aggregate.dump()}}}});
    };
    reply["generated_at"] = "2026-12-16T07:00:00.000Z";
    forceAggregate(reply);
    page().tabs()->setCurrentIndex(2);
    // An exact comparison: the tab must keep the order of the keys and the numbers as they came,
    // indented by two spaces.
    EXPECT_EQ(reportsTab().rawJson()->toPlainText().toStdString(), reply.dump(2));

    KessalJson later = reply;
    // Differs from the first reply by 600 milliseconds in the time stamp and in nothing else.
    later["generated_at"] = "2026-12-16T07:00:00.600Z";
    forceAggregate(later);
    page().controller().pollTick();
    EXPECT_EQ(reportsTab().rawJson()->toPlainText().toStdString(), reply.dump(2)) << "a new time alone is no change";

    later["summary"]["sample_count"] = 99;
    forceAggregate(later);
    page().controller().pollTick();
    // Once something real changes, the whole new text appears, including the newer time that was
    // held back before.
    EXPECT_EQ(reportsTab().rawJson()->toPlainText().toStdString(), later.dump(2));
}

// Presses one export button through the window on a Reports tab taller than its view: the view stays at its top
// while the export runs and after it, and the button has its focus back.
void expectAnExportKeepsTheView(InferReportPage& page, FakeExport& exporter, bool saveAs) {
    // A height of 360 makes the tab taller than its view; without something to scroll, the checks
    // below would prove nothing.
    page.resize(1200, 360);
    page.activateWindow();
    // A widget has focus only in an active window, so the focus check at the end depends on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.tabs()->setCurrentIndex(2);
    settle();
    InferReportReportsTab& tab = *page.reportsTab();
    // A scroll area puts its content into a viewport, so the area itself is the tab's grandparent.
    auto* area = qobject_cast<QScrollArea*>(tab.parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([area] { return area->verticalScrollBar()->maximum() > 0; }, 10'000))
        << "the tab is taller than its view";
    QPushButton* button = saveAs ? tab.saveAsButton() : tab.exportButton();
    pressAndRelease(button, button->rect().center());
    // Disabling the button that has the focus passes the focus to the next widget, and a scroll
    // area moves to show that widget. This is the jump the following checks watch for.
    ASSERT_FALSE(button->isEnabled()) << "the export runs";
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "while the export runs";
    page.controller().pollTick();
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "while it polls";
    // The build stays open until this call, so the steps above really ran during an export.
    exporter.finishBuild();
    ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10'000));
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "after it";
    EXPECT_TRUE(button->hasFocus()) << "the button has its focus back";
}

TEST_F(InferReportPageTest, ExportPdfKeepsTheReportsTabWhereTheUserIs) {
    // The answer is held back, so the test can look at the page while the PDF is being built.
    screen.exporter.build = FakeExport::Answer::later;
    fleetRun();
    expectAnExportKeepsTheView(page(), screen.exporter, false);
}

TEST_F(InferReportPageTest, SaveAsKeepsTheReportsTabWhereTheUserIs) {
    screen.exporter.build = FakeExport::Answer::later;
    fleetRun();
    expectAnExportKeepsTheView(page(), screen.exporter, true);
}

TEST_F(InferReportPageTest, ANoticeOverTheTabBarTakesThePressOnItsCard) {
    // The host shows notices on top of the page it wraps, so this test builds its own page and
    // does not use the one from the fixture.
    AppNoticeHost host(new InferReportPage(engine(), screen.services()));
    host.resize(1200, 720);
    host.show();
    auto* shown = qobject_cast<InferReportPage*>(host.child());
    ASSERT_TRUE(QTest::qWaitFor([shown] { return !shown->controller().booting(); }, 10'000));
    // The ten seconds leave time for the press, so the notice does not end by itself before the
    // last check.
    showAppNotice(shown, {.text = QStringLiteral("Saved to /downloads/telemetry_1700000000123.pdf"),
                          .actionLabel = QStringLiteral("Show file"),
                          .action = [] {},
                          .duration = 10s});
    // The card has to be at its final place before its position is compared with the tab.
    ASSERT_TRUE(waitForAnimations(host));

    QTabBar* tabs = shown->tabs();
    const QPoint session = tabs->tabRect(1).center();
    const QWidget* card = host.findChild<QWidget*>("noticeCard");
    // If the card did not cover the middle of the tab, the press would miss it and the test would
    // say nothing about notices.
    ASSERT_TRUE(QRect(card->mapTo(&host, QPoint(0, 0)), card->size()).contains(tabs->mapTo(&host, session)))
        << "the notice lies over the tab";
    const int before = tabs->currentIndex();
    // The press is aimed at the tab but sent through the window, so the card lying above it
    // receives it.
    pressAndRelease(tabs, session);
    EXPECT_EQ(tabs->currentIndex(), before) << "a press on the notice stays on the notice";
    EXPECT_TRUE(host.controller().current()) << "the notice stays for its time";
}

TEST_F(InferReportPageTest, TheCrossDeviceCardNeedsTwoDevicesWithResults) {
    page().tabs()->setCurrentIndex(2);
    // Before a run there are neither devices nor results, so both hints show.
    QStringList texts = shownTexts(&reportsTab());
    EXPECT_TRUE(texts.contains("Need 2+ devices with results."));
    EXPECT_TRUE(texts.contains("No device reports yet"));

    // The Reports tab stays in front during the run, so the polls inside it fill the cards without
    // a change of tab.
    fleetRun();
    texts = shownTexts(&reportsTab());
    EXPECT_FALSE(texts.contains("Need 2+ devices with results."));
    EXPECT_FALSE(texts.contains("No device reports yet"));
    EXPECT_TRUE(texts.contains("All CPUs match: YES"));
    EXPECT_TRUE(texts.contains("All GPUs match: YES"));
    EXPECT_EQ(texts.count("CPU 3 devices · GPU 3 devices"), 3);
    EXPECT_TRUE(texts.contains("sim-tablet"));
    EXPECT_TRUE(texts.contains("ios/arm64 · complete · 100.0%"));

    // Pictures of the three tabs of a finished fleet run, wide and narrow (ZZ_SHOT_DIR).
    const QStringList names{"project", "session", "reports"};
    for (const int width : {1200, 440}) {
        page().resize(width, 720);
        for (int tab = 0; tab < 3; ++tab) {
            page().tabs()->setCurrentIndex(tab);
            // Each picture is taken after pending deletions and layout work are done, so no
            // replaced rows appear in it.
            settle();
            saveWidgetShot(page(), QStringLiteral("telemetry_%1_%2").arg(names[tab]).arg(width));
        }
    }
}

TEST_F(InferReportPageTest, AnExportDisablesBothButtonsUntilItEnds) {
    screen.exporter.build = FakeExport::Answer::later;
    fleetRun();
    page().tabs()->setCurrentIndex(2);
    EXPECT_EQ(reportsTab().exportButton()->text(), "Export PDF");
    EXPECT_FALSE(reportsTab().exportSpinner()->isVisibleTo(&page()));
    // Either export blocks both buttons, so a second one cannot begin while the first is still
    // building.
    reportsTab().exportButton()->click();
    EXPECT_FALSE(reportsTab().exportButton()->isEnabled());
    EXPECT_FALSE(reportsTab().saveAsButton()->isEnabled());
    EXPECT_EQ(reportsTab().exportButton()->text(), "Building PDF…");
    EXPECT_TRUE(reportsTab().exportSpinner()->isVisibleTo(&page()));
    // A poll refreshes the page from the status, and that must not switch the buttons on while the
    // export still runs.
    page().controller().pollTick();
    EXPECT_FALSE(reportsTab().saveAsButton()->isEnabled()) << "polls keep the buttons off";

    screen.exporter.finishBuild();
    ASSERT_TRUE(QTest::qWaitFor([this] { return reportsTab().exportButton()->isEnabled(); }, 10'000));
    EXPECT_TRUE(reportsTab().saveAsButton()->isEnabled());
    EXPECT_EQ(reportsTab().exportButton()->text(), "Export PDF");
    // The notice shows the save result's own message, so the user reads the path that the export
    // reported.
    EXPECT_EQ(screen.noticeTexts().back(), "Saved to /downloads/telemetry_1700000000123.pdf");
}
