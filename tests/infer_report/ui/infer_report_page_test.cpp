#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "infer_report/ui/file_import_zone.h"
#include "infer_report/ui/infer_report_page.h"
#include "infer_report/ui/infer_report_session_tab.h"
#include "infer_report/ui/telemetry_project_row.h"
#include "infer_report/ui/telemetry_row_list.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "telemetry_page_fixture.h"
#include "widgets/app_switch.h"

using telemetry_fixture::control;
using telemetry_fixture::forceStatus;

namespace {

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The texts of the labels under `widget` that are shown, in creation order.
QStringList shownTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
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
        m_page.reset();
        TelemetryControllerFixture::TearDown();
    }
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
    EXPECT_TRUE(page().errorText().isEmpty());
}

TEST_F(InferReportPageTest, ADropImportsTheFirstMatchingFileAsDropped) {
    page().controller().createProject(QStringLiteral("Bench"), QString(), true);
    ASSERT_TRUE(projectTab().samplesZone()->zoneEnabled());
    EXPECT_FALSE(projectTab().noProjectWarning()->isVisibleTo(&page()));

    const QString upper = samplesFile(2, QStringLiteral("BENCH.JSON"));
    drop(projectTab().samplesZone(), {upper});
    EXPECT_EQ(standin::lastArgs("KessalInferReportImportSamplesFile"),
              std::vector<std::string>{standin::quoted(upper.toStdString())});
    EXPECT_EQ(projectTab().samplesZone()->label(), "Samples loaded (2)");

    const QString notes = writeFile(QStringLiteral("notes.txt"), "n");
    const QString second = entityFile(QStringLiteral("second.entity"));
    const QString third = entityFile(QStringLiteral("third.entity"));
    drop(projectTab().entityZone(), {notes, second, third});
    EXPECT_EQ(standin::callCount("KessalInferReportImportEntity"), 1);
    EXPECT_EQ(standin::lastArgs("KessalInferReportImportEntity"),
              std::vector<std::string>{standin::quoted(second.toStdString())});
    EXPECT_EQ(projectTab().entityZone()->label(), "Entity: second.entity");

    drop(projectTab().samplesZone(), {notes});
    EXPECT_EQ(page().errorText(), "Drop a samples.json file");
    drop(projectTab().entityZone(), {notes});
    EXPECT_EQ(page().errorText(), "Drop a .entity file");
}

TEST_F(InferReportPageTest, TheCreateFormSendsTheTypedValues) {
    projectTab().businessField()->setText(QStringLiteral(" Acme "));
    projectTab().sweepSwitch()->click();
    projectTab().createButton()->click();
    EXPECT_EQ(standin::lastArgs("KessalInferReportCreateProjectJSON"),
              (std::vector<std::string>{"\"Inference telemetry\"", "\"Acme\"", "0"}));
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
    const std::vector<Case> cases{
        {nlohmann::json::object(), false, false, true, false},
        {{{"project", {{"id", "a"}}}, {"role", "worker"}}, true, false, true, false},
        {{{"project", {{"id", "a"}}}, {"role", "host"}}, true, true, true, false},
        {{{"project", {{"id", "a"}}}, {"role", "host"}, {"running", true}, {"progress", 1.5}}, true, false, true, true},
        {{{"scanning", true}, {"scan_progress", 0.5}}, false, false, false, false},
    };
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
            EXPECT_EQ(sessionTab().runBar()->value(), sessionTab().runBar()->maximum());
        }
    }
    EXPECT_EQ(sessionTab().scanButton()->text(), "Scanning LAN…");
    EXPECT_TRUE(sessionTab().scanBar()->isVisibleTo(&page()));
}

TEST_F(InferReportPageTest, HostingShowsAddressesWorkersAndDeviceProgress) {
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

    forceStatus({{"project", {{"id", "a"}}}, {"hosting", true}, {"role", "host"}});
    page().controller().pollTick();
    EXPECT_FALSE(sessionTab().joinAt()->isVisibleTo(&page()));
    EXPECT_TRUE(
        shownTexts(&sessionTab()).contains("None yet — start Host, then Join from other devices on the same Wi‑Fi"));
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
    EXPECT_EQ(sessionTab().scanPeers()->rowTexts(),
              (QStringList{markup + " · <i>T</i> | 192.0.2.42:17484", "Host | 192.0.2.43:17999"}));
    for (const QLabel* label : sessionTab().findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;  // an icon
        }
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    settle();
    const auto joins = sessionTab().scanPeers()->findChildren<QPushButton*>();
    ASSERT_EQ(joins.size(), 2);
    control({{"reply", {{"KessalInferReportStatusJSON", nullptr}}}});
    joins[1]->click();
    EXPECT_EQ(standin::lastArgs("KessalInferReportJoin"), (std::vector<std::string>{"\"192.0.2.43\"", "17999"}));
}

TEST_F(InferReportPageTest, TheTypedHostJoinsTrimmedAndSpacesCallNothing) {
    page().tabs()->setCurrentIndex(1);
    sessionTab().hostField()->setText(QStringLiteral("   "));
    sessionTab().joinButton()->click();
    EXPECT_EQ(page().errorText(), "Enter host IP or scan LAN");
    EXPECT_EQ(standin::callCount("KessalInferReportJoin"), 0);
    sessionTab().hostField()->setText(QStringLiteral(" 192.0.2.42"));
    sessionTab().joinButton()->click();
    EXPECT_EQ(page().errorText(), "");
    EXPECT_EQ(sessionTab().hostLine()->text(), "Connected to host 192.0.2.42");
}
