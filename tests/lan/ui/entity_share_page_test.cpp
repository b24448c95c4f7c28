#include <string>

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/zozizadivo_storage.h"
#include "engine/kessal_engine.h"
#include "lan/entity_share_state.h"
#include "lan/ui/entity_share_download_panel.h"
#include "lan/ui/entity_share_page.h"
#include "lan/ui/entity_share_receive_tab.h"
#include "lan/ui/entity_share_serve_tab.h"
#include "lan/ui/share_row_delegate.h"
#include "lan/ui/share_row_model.h"
#include "support/chat_ui_window.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "widgets/app_switch.h"

namespace entity_share_page_test {

constexpr const char* kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";

// An ASSERT in a helper ends only the helper, so after a failure here the calling test is marked
// as failed but runs on.
void advance(int ms) {
    ASSERT_EQ(standin::control(nlohmann::json{{"advance_ms", ms}}.dump()), 0);
}

// The visible push button of the widget with this text (or accessible name).
QPushButton* button(QWidget& inside, const QString& text) {
    return support::findButton<QPushButton>(inside, text, support::ButtonShown::only);
}

QListView* listOf(ShareRowModel* model) {
    // Relies on each row model having its list view as QObject parent; for a model with another
    // parent the cast gives null.
    return qobject_cast<QListView*>(model->parent());
}

// A tap on the row, or on its action's pill.
void tapRow(ShareRowModel* model, int row) {
    QListView* list = listOf(model);
    const QRect rect = list->visualRect(model->index(row));
    // A checkable row is clicked in its middle, any other on its action's pill. The pill is
    // computed with the list's own font and the delegate's own function, so the click follows any
    // change of layout.
    const QPoint at = model->checkable()
                          ? rect.center()
                          : ShareRowDelegate::pillRect(rect, model->actionLabel(), list->font()).center();
    // The click goes to the viewport because visualRect() gives viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList checkedKeys(ShareRowModel* model) {
    QStringList keys;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked) {
            keys << model->index(row).data(ShareRowModel::KeyRole).toString();
        }
    }
    return keys;
}

class EntitySharePageTest : public ChatUiTest {
protected:
    // The reset comes first, since it would also undo the manual clock. The storage root is set to
    // the folder in which the download test later looks for the copied file.
    void SetUp() override {
        standin::reset();
        ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
        KessalEngine::instance().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    }
    void TearDown() override {
        ChatUiTest::TearDown();
        standin::reset();
    }

    // Downloads and then converts a model. Each is a task that moves only with the clock, so each
    // gets 5'000 ms and must be idle again before the next step relies on it.
    static void installLocal(const std::string& repoId) {
        KessalEngine& engine = KessalEngine::instance();
        ASSERT_EQ(engine.aiDownloadModel(repoId), 0);
        advance(5'000);
        ASSERT_EQ(engine.aiTask().value("phase", std::string()), "idle");
        ASSERT_EQ(engine.aiConvertEntity(repoId), 0);
        advance(5'000);
        ASSERT_EQ(engine.aiTask().value("phase", std::string()), "idle");
    }

    // The page on its own route, booted, with the local listing finished; the poll is driven by the test.
    EntitySharePage* openPage(int width) {
        host.resize(width, 800);
        auto* page = new EntitySharePage(KessalEngine::instance(), 0);
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "model-sync");
        pump();
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(waitFor([page] { return !page->state().booting(); }));
        advance(400);
        poll(*page);
        return page;
    }
    // Posted events only: the poll's results, without waiting on the route's animations.
    static void pump() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The tick reads the engine, and the pump then delivers the events this posts, so widgets can
    // be checked right after the call.
    void poll(EntitySharePage& page) {
        page.state().pollTick();
        pump();
    }

    TempSaveFolder folder;
};

}  // namespace entity_share_page_test

using namespace entity_share_page_test;

// One long run on purpose: each stage needs the state left by the one before, such as the scan's
// peer for the connection and the fetched list for the download.
TEST_F(EntitySharePageTest, ShareOutScanConnectAndDownloadOneModel) {
    installLocal(kSmall);
    EntitySharePage* page = openPage(1280);
    EntityShareServeTab* serve = page->serveTab();
    ASSERT_TRUE(serve->isVisible());
    EXPECT_EQ(page->tabs()->tabText(0), "Share out");
    EXPECT_EQ(page->tabs()->tabText(1), "Download");
    // The installed model is ticked without a tap, and with every row ticked the button offers to
    // deselect.
    EXPECT_EQ(checkedKeys(serve->offerModel()), QStringList{kSmall});
    ASSERT_NE(button(*serve, "Deselect all"), nullptr);

    // Share out: the offered model is served and can no longer be unticked.
    auto* share = serve->findChild<AppSwitch*>();
    ASSERT_NE(share, nullptr);
    QTest::mouseClick(share, Qt::LeftButton);
    pump();
    EXPECT_TRUE(page->state().status().serving);
    EXPECT_TRUE(share->isChecked());
    bool listening = false;
    // Looks through all labels of the tab, so the line may move within the layout without breaking
    // the test.
    for (QLabel* label : serve->findChildren<QLabel*>()) {
        listening = listening || label->text() == "Listening — 192.0.2.23:17482";
    }
    EXPECT_TRUE(listening);
    // While serving, the button is gone from view and a tap on the row has to leave the tick as it
    // was.
    EXPECT_EQ(button(*serve, "Deselect all"), nullptr);
    tapRow(serve->offerModel(), 0);
    pump();
    EXPECT_EQ(checkedKeys(serve->offerModel()), QStringList{kSmall});
    saveWidgetShot(host, "model_sync_share_1280");

    // Scan.
    page->tabs()->setCurrentIndex(1);
    pump();
    EntityShareReceiveTab* receive = page->receiveTab();
    ASSERT_TRUE(receive->isVisible());
    QPushButton* scan = button(*receive, "Scan network");
    ASSERT_NE(scan, nullptr);
    QTest::mouseClick(scan, Qt::LeftButton);
    pump();
    EXPECT_TRUE(page->state().status().scanning);
    EXPECT_FALSE(scan->isEnabled());
    advance(2'500);
    poll(*page);
    ASSERT_EQ(receive->peerModel()->rowCount(), 1);
    EXPECT_EQ(receive->peerModel()->index(0).data().toString(), "sim-desk");
    EXPECT_EQ(receive->peerModel()->index(0).data(ShareRowModel::SubtitleRole).toString(), "192.0.2.42:17482");

    // Connect to sim-desk from its row; while the fetch runs the Connect button does not react.
    tapRow(receive->peerModel(), 0);
    // Waited for, because the fetch need not have started by the time the click returns.
    ASSERT_TRUE(waitFor([] { return standin::callCount("KessalAIEntityShareFetchCatalogStart") == 1; }));
    poll(*page);
    EXPECT_EQ(receive->ipField()->text(), "192.0.2.42");
    QPushButton* connect = button(*receive, "Connect");
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->isEnabled());
    QTest::mouseClick(connect, Qt::LeftButton);
    pump();
    // Still 1 after the second click, so the disabled button started no further fetch.
    EXPECT_EQ(standin::callCount("KessalAIEntityShareFetchCatalogStart"), 1);
    advance(1'000);
    poll(*page);
    ShareRowModel* remote = receive->remoteModel();
    ASSERT_EQ(remote->rowCount(), 2);
    EXPECT_EQ(checkedKeys(remote).size(), 2);
    EXPECT_TRUE(connect->isEnabled());

    // Download one model, its progress by the stand-in's clock.
    tapRow(remote, 1);
    pump();
    // Both rows begin ticked, so the tap on row 1 takes its tick away and leaves row 0 as the only
    // one to download.
    EXPECT_EQ(checkedKeys(remote), QStringList{"HuggingFaceTB/SmolLM2-360M-Instruct"});
    QPushButton* downloadSelected = button(*receive, "Download selected");
    ASSERT_NE(downloadSelected, nullptr);
    QTest::mouseClick(downloadSelected, Qt::LeftButton);
    poll(*page);
    EntityShareDownloadPanel* panel = page->downloadPanel();
    ASSERT_TRUE(panel->isVisible());
    // No time has passed since the click, hence 0%. After 1'000 ms the panel shows 109.2 of 218.4
    // MB, which is exactly half.
    EXPECT_EQ(panel->percentText(), "0%");
    EXPECT_FALSE(downloadSelected->isEnabled());
    advance(1'000);
    poll(*page);
    EXPECT_EQ(panel->percentText(), "50%");
    EXPECT_EQ(panel->amountText(), "109.2 MB / 218.4 MB");
    EXPECT_EQ(panel->detailText(), "Downloading SmolLM2 360M Instruct (1/1)");
    saveWidgetShot(host, "model_sync_download_1280");
    // Narrowed while the download panel is still open, so the panel takes part in the check that
    // nothing runs past the right edge.
    host.resize(440, 800);
    pump();
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty()) << widgetsPastRightEdge(host).join(", ").toStdString();
    saveWidgetShot(host, "model_sync_download_440");

    advance(1'500);
    // Half was done after 1'000 ms, so another 1'500 ms carries the download past its end. The
    // panel must then hide and leave no error.
    poll(*page);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(page->errorText().isEmpty());
    int copied = 0;
    QDirIterator files(ZozizadivoStorage::modelsDir(), {"*.entity"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // The name is matched against the whole path. The model installed at the start has another
        // name and is not counted, so 1 means a single copy of the chosen model.
        copied += files.next().contains("SmolLM2-360M") ? 1 : 0;
    }
    EXPECT_EQ(copied, 1);
}

TEST_F(EntitySharePageTest, ErrorsShowInTheStripAndTheNextConnectClearsThem) {
    EntitySharePage* page = openPage(440);
    page->tabs()->setCurrentIndex(1);
    pump();
    EntityShareReceiveTab* receive = page->receiveTab();
    // The field is still empty, so this click must give the error. The call count further down
    // shows that it started no fetch.
    QTest::mouseClick(button(*receive, "Connect"), Qt::LeftButton);
    pump();
    EXPECT_EQ(page->errorText(), "Enter an IP address");

    // The field takes only what an address can hold.
    QTest::keyClicks(receive->ipField(), "192.0.2.42/#!");
    // The address is typed key by key, and the three characters after it are refused one at a time
    // without harming what is there.
    EXPECT_EQ(receive->ipField()->text().toStdString(), "192.0.2.42");
    receive->ipField()->clear();
    QTest::keyClicks(receive->ipField(), "192.0.2.42:17482");
    QTest::keyClick(receive->ipField(), Qt::Key_Return);
    pump();
    // The old error has to go when the new attempt starts, before any answer has come.
    EXPECT_TRUE(page->errorText().isEmpty());
    ASSERT_TRUE(waitFor([] { return standin::callCount("KessalAIEntityShareFetchCatalogStart") == 1; }));
    advance(1'000);
    poll(*page);
    ASSERT_EQ(receive->remoteModel()->rowCount(), 2);

    // The device goes away before the download: the finished download's error shows.
    ASSERT_EQ(standin::control(R"({"lan": "off"})"), 0);
    // The LAN goes down only after the list was fetched, as there would otherwise be nothing to
    // download. The error is read after the clock has moved and a poll has seen the finished task.
    QTest::mouseClick(button(*receive, "Download all"), Qt::LeftButton);
    poll(*page);
    advance(1'000);
    poll(*page);
    EXPECT_EQ(page->errorText(), "Connection refused");
    saveWidgetShot(host, "model_sync_error_440");
}
