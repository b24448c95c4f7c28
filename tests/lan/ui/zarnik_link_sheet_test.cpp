#include "lan/ui/zarnik_link_sheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "base/kessal_json.h"
#include "chat/ui/chat_screen_services.h"
#include "engine/kessal_engine.h"
#include "lan/ui/zarnik_info_tile.h"
#include "lan/ui/zarnik_peer_list.h"
#include "lan/ui/zarnik_peer_list_model.h"
#include "lan/zarnik_link_sheet_state.h"
#include "support/chat_ui_window.h"
#include "support/find_button.h"
#include "support/standin_control.h"
#include "support/widget_shot.h"
#include "widgets/app_switch.h"

namespace zarnik_link_sheet_test {

class ZarnikLinkSheetTest : public ChatUiTest {
protected:
    void SetUp() override {
        standin::reset();
        control(R"({"clock": "manual"})");
    }
    // The clock is set back to real by hand, so that tests run later in this process do not meet
    // one that stands still.
    void TearDown() override {
        ChatUiTest::TearDown();
        control(R"({"clock": "real"})");
        standin::reset();
    }
    static void control(const std::string& request) { ASSERT_EQ(standin::control(request), 0) << request; }
    static KessalEngine& engine() { return KessalEngine::instance(); }

    ZarnikLinkSheet* open() {
        // The callback reads the fixture's profile whenever it is called, so the fixture must
        // outlive the sheet.
        closed = showZarnikLinkSheet(home, engine(), [this] { return profile; });
        settle();
        return top<ZarnikLinkSheet>();
    }
    template <typename T>
    T* child(const char* name) const {
        // Searches the page on top of the navigator, so it finds the sheet's widgets only while
        // the sheet is open.
        return navigator->top()->content()->findChild<T*>(name);
    }
    QPushButton* button(const QString& text) const {
        return support::findButton<QPushButton>(*navigator->top()->content(), text);
    }
    // The tile whose value follows the label.
    ZarnikInfoTile* tile(int index) const {
        // Tiles are told apart by their order among the children: 0 is the device's name, 1 its
        // addresses, 2 the channel. An index past the end gives null.
        return navigator->top()->content()->findChildren<ZarnikInfoTile*>().value(index);
    }
    // One string for each row, so that a whole list can be compared in one expectation.
    static QStringList rowsOf(const ZarnikPeerList& list) {
        QStringList rows;
        for (int row = 0; row < list.peers()->rowCount(); ++row) {
            rows.push_back(list.peers()->row(row).title + " | " + list.peers()->row(row).detail);
        }
        return rows;
    }

    // Saves the window at this size for a look (ZZ_SHOT_DIR). It waits for no animation: a running scan's bar
    // animates as long as it is shown.
    void shoot(const char* name, QSize size = {1280, 800}) {
        host.resize(size);
        QCoreApplication::processEvents();
        saveWidgetShot(host, name);
    }

    // Compared as a whole with the profile in the engine's status, so a field lost on the way
    // would show.
    KessalJson profile = {{"emoji_name", "Cat Face"}, {"emoji_file", "cat_face.png"}, {"lane", "zarnik"}};
    QFuture<void> closed;
};

TEST_F(ZarnikLinkSheetTest, TheChannelSwitchOpensTheChannelAndOnlyThenSaysThatAnyDeviceMayJoin) {
    ZarnikLinkSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    ZarnikInfoTile* name = tile(0);
    ZarnikInfoTile* ips = tile(1);
    ZarnikInfoTile* channel = tile(2);
    EXPECT_EQ(name->value(), "standin-pc");
    EXPECT_EQ(ips->value(), "192.0.2.23");
    // The channel tile exists from the start but stays hidden until there is a channel to
    // describe.
    EXPECT_FALSE(channel->isVisibleTo(sheet));
    auto* noPairing = child<QLabel>("noPairing");
    EXPECT_FALSE(noPairing->isVisibleTo(sheet));

    auto* channelSwitch = child<AppSwitch>("hostChannel");
    QTest::mouseClick(channelSwitch, Qt::LeftButton);
    // The engine is asked as well as the switch: a switch that moved without opening the channel
    // would fail here.
    EXPECT_TRUE(engine().zarnikMeshStatus()["hosting"].get<bool>());
    EXPECT_TRUE(channelSwitch->isChecked());
    EXPECT_TRUE(channel->isVisibleTo(sheet));
    EXPECT_EQ(channel->value(), "open · :17483");
    EXPECT_TRUE(noPairing->isVisibleTo(sheet));
    EXPECT_EQ(noPairing->text(), "Any device on this network can join — there is no pairing.");
    shoot("zarnik_link_sheet_hosting");

    QTest::mouseClick(channelSwitch, Qt::LeftButton);
    EXPECT_FALSE(engine().zarnikMeshStatus()["hosting"].get<bool>());
    EXPECT_FALSE(channelSwitch->isChecked());
    EXPECT_FALSE(noPairing->isVisibleTo(sheet));
    EXPECT_FALSE(channel->isVisibleTo(sheet));

    // Cleared first, so that a text left from before cannot pass for the copied address.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(ips->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "192.0.2.23");

    QTest::mouseClick(child<QToolButton>("close"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(closed.isFinished());
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(engine().zarnikMeshStatus()["hosting"].get<bool>());
}

TEST_F(ZarnikLinkSheetTest, TheFieldTakesOnlyAddressKeysAndItsJoinLinksSimDeskUntilDisconnected) {
    ZarnikLinkSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    auto* error = child<QLabel>("error");
    // The field is still empty, so the sheet itself refuses and the engine's join is not called.
    QTest::mouseClick(button("Join"), Qt::LeftButton);
    EXPECT_TRUE(error->isVisibleTo(sheet));
    EXPECT_EQ(error->text(), "Enter an IP address");
    EXPECT_EQ(standin::callCount("KessalZarnikMeshJoin"), 0);

    auto* field = navigator->top()->content()->findChild<QLineEdit*>();
    EXPECT_EQ(field->placeholderText(), "192.168.1.42");
    QTest::keyClicks(field, "192.0.2.4_2/");
    EXPECT_EQ(field->text(), "192.0.2.42");
    QTest::mouseClick(button("Join"), Qt::LeftButton);
    // A join that works also takes down the error left by the empty attempt.
    EXPECT_FALSE(error->isVisibleTo(sheet));
    EXPECT_EQ(standin::callCount("KessalZarnikMeshJoin"), 1);
    EXPECT_EQ(engine().zarnikMeshStatus()["profile"], profile) << "the join sent the chat's profile";

    auto* linked = child<ZarnikPeerList>("linkedPeers");
    ASSERT_TRUE(linked->isVisibleTo(sheet));
    ASSERT_EQ(linked->peers()->rowCount(), 1);
    EXPECT_EQ(linked->peers()->row(0).detail, "sim-desk · 192.0.2.42:17483 · zarnik");
    // The list must get the full height it asks for, or its row would be cut off.
    EXPECT_GE(linked->height(), linked->sizeHint().height());
    QPushButton* disconnect = button("Disconnect peers (keep channel open)");
    ASSERT_TRUE(disconnect->isVisibleTo(sheet));
    // Joining another device's channel does not open one here: connected and hosting are separate
    // states.
    EXPECT_FALSE(child<AppSwitch>("hostChannel")->isChecked());
    shoot("zarnik_link_sheet_linked");

    QTest::mouseClick(disconnect, Qt::LeftButton);
    EXPECT_FALSE(engine().zarnikMeshStatus()["connected"].get<bool>());
    EXPECT_FALSE(linked->isVisibleTo(sheet));
    EXPECT_FALSE(disconnect->isVisibleTo(sheet));

    // A well-formed address that no host on the virtual LAN has, so the refusal comes from the
    // engine.
    field->setText("198.51.100.9");
    QTest::mouseClick(button("Join"), Qt::LeftButton);
    EXPECT_EQ(error->text(), "Connection refused");
}

TEST_F(ZarnikLinkSheetTest, AScanDisablesItsButtonWhileItRunsAndAFoundChannelsJoinLinksIt) {
    ZarnikLinkSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    auto* scan = child<QPushButton>("scan");
    auto* found = child<ZarnikPeerList>("foundChannels");
    auto* progress = navigator->top()->content()->findChild<QProgressBar*>();
    EXPECT_EQ(scan->text(), "Scan LAN");
    EXPECT_FALSE(progress->isVisibleTo(sheet));
    EXPECT_FALSE(found->isVisibleTo(sheet));

    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_EQ(scan->text(), "Scanning…");
    EXPECT_FALSE(scan->isEnabled());
    EXPECT_TRUE(progress->isVisibleTo(sheet));
    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_EQ(standin::callCount("KessalZarnikMeshScanStart"), 1) << "a disabled scan button does not react";
    shoot("zarnik_link_sheet_scanning", {440, 800});

    control(R"({"advance_ms": 2500})");
    // Advancing the clock ends the scan in the engine; the sheet shows the result only after its
    // own poll, so a direct check could come too early.
    ASSERT_TRUE(waitFor([&] { return found->isVisibleTo(sheet); }));
    EXPECT_EQ(scan->text(), "Scan LAN");
    EXPECT_TRUE(scan->isEnabled());
    EXPECT_EQ(rowsOf(*found), QStringList{"sim-desk | 192.0.2.42:17483"});
    shoot("zarnik_link_sheet_found", {440, 800});

    // The list paints its Join buttons itself, so the click goes to the viewport, at the rectangle
    // the list gives for row 0.
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, found->joinButtonRect(0).center());
    EXPECT_EQ(standin::callCount("KessalZarnikMeshJoin"), 1);
    EXPECT_TRUE(engine().zarnikMeshStatus()["connected"].get<bool>());
    // Eight pixels in from the row's top left corner lies on the row but outside its button.
    QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                      found->visualRect(found->peers()->index(0)).topLeft() + QPoint(8, 8));
    EXPECT_EQ(standin::callCount("KessalZarnikMeshJoin"), 1) << "only the row's Join button joins";
}

TEST_F(ZarnikLinkSheetTest, TheAutoReplySwitchShowsAndSetsTheEnginesValueAndLeavesTheErrorLine) {
    // Set before the sheet opens, so the switch has to take its first position from the engine and
    // not from a default.
    engine().zarnikMeshSetAutoRelay(false);
    ZarnikLinkSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    // An empty join puts up an error first; the switch must leave it standing.
    QTest::mouseClick(button("Join"), Qt::LeftButton);
    auto* autoRelay = child<AppSwitch>("autoRelay");
    EXPECT_FALSE(autoRelay->isChecked());
    // Opening the sheet already pushes the profile, so the count is taken now and compared later
    // instead of being expected to be zero.
    const int profilePushes = standin::callCount("KessalZarnikMeshSetProfileJSON");
    QTest::mouseClick(autoRelay, Qt::LeftButton);
    EXPECT_TRUE(engine().zarnikMeshStatus()["auto_relay"].get<bool>());
    EXPECT_TRUE(autoRelay->isChecked());
    EXPECT_EQ(child<QLabel>("error")->text(), "Enter an IP address");
    EXPECT_EQ(standin::callCount("KessalZarnikMeshSetProfileJSON"), profilePushes);
    // The way back is checked too, as a switch that could only turn on would pass so far.
    QTest::mouseClick(autoRelay, Qt::LeftButton);
    EXPECT_FALSE(engine().zarnikMeshStatus()["auto_relay"].get<bool>());
}

TEST_F(ZarnikLinkSheetTest, TextsFromTheEngineAndPeersShowAsTheyAreNeverAsMarkup) {
    // Each text in this status carries a tag. The extra braces around the peers make an array of
    // one object; without them the key and value pairs would form the object itself.
    const KessalJson status = {
        {"device", "<b>desk</b>"},
        {"connected", true},
        {"peer_count", 1},
        {"scan_peers", {{{"device", "<i>found</i>"}, {"ip", "192.0.2.42"}}}},
        {"peers", {{{"emoji_name", "<img src=x>"}, {"lane", "<u>lane</u>"}}}},
    };
    control(KessalJson{{"reply", {{"KessalZarnikMeshStatusJSON", status.dump()}}}}.dump());
    // The engine's error text is tagged as well, and a refused join is what brings it to the error
    // line.
    control(R"({"fail": {"KessalZarnikMeshJoin": {"status": -1, "error": "<b>refused</b>"}}})");
    ZarnikLinkSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(child<ZarnikPeerList>("foundChannels")->viewport(), Qt::LeftButton, {},
                      child<ZarnikPeerList>("foundChannels")->joinButtonRect(0).center());
    EXPECT_EQ(child<QLabel>("error")->text(), "<b>refused</b>");
    EXPECT_EQ(tile(0)->value(), "<b>desk</b>");
    // The canned peer names no port, and its row still shows 17483.
    EXPECT_EQ(rowsOf(*child<ZarnikPeerList>("foundChannels")), QStringList{"<i>found</i> | 192.0.2.42:17483"});
    // This peer has neither device nor address, so the row is made of its emoji name and its lane
    // alone.
    EXPECT_EQ(rowsOf(*child<ZarnikPeerList>("linkedPeers")), QStringList{"<img src=x> | <u>lane</u>"});
    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        // PlainText is demanded because QLabel's default, AutoText, would draw strings like these
        // as rich text. Empty labels have nothing to draw and are passed over.
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}

TEST_F(ZarnikLinkSheetTest, TheChatPagesLinkActionOpensTheSheetWithTheChatsProfile) {
    // Takes the chat page's own way to the sheet instead of open(), so closed is not set in this
    // test.
    AIChatServices services = chatScreenServices(home, [] {});
    services.openZarnikLinkSheet([this] { return profile; });
    settle();
    ASSERT_NE(top<ZarnikLinkSheet>(), nullptr);
    // The profile is in the engine as soon as the sheet is open, without a join.
    EXPECT_EQ(engine().zarnikMeshStatus()["profile"], profile);
    shoot("zarnik_link_sheet_narrow", {440, 800});
}

TEST(ZarnikPeerListModel, ANewSetOfRowsSignalsOnlyTheRowsThatChanged) {
    // Rows b and bLater share a title but differ in detail and address, so putting one in the
    // other's place is a changed row and not a new one.
    const ZarnikPeerRow a{"sim-desk", "192.0.2.42:17483", true, QString("192.0.2.42"), 17483};
    const ZarnikPeerRow b{"zarnik", ":17483", true, std::nullopt, std::nullopt};
    const ZarnikPeerRow bLater{"zarnik", "192.0.2.7:17483", true, QString("192.0.2.7"), std::nullopt};
    // The pairs hold the first and last row of a span, both included, as Qt's signals give them.
    struct Step {
        const char* name;
        std::vector<ZarnikPeerRow> rows;
        QList<int> changed;
        std::optional<std::pair<int, int>> inserted;
        std::optional<std::pair<int, int>> removed;
    };
    // The steps share one model and build on each other, so their order matters. Rows are compared
    // by position: going from a, bLater, a to b alone changes row 0 and removes rows 1 to 2.
    const Step steps[] = {
        {"first rows", {a, b}, {}, std::pair(0, 1), std::nullopt},
        {"the same rows", {a, b}, {}, std::nullopt, std::nullopt},
        {"one row changed", {a, bLater}, {1}, std::nullopt, std::nullopt},
        {"one row more", {a, bLater, a}, {}, std::pair(2, 2), std::nullopt},
        {"two rows fewer and the first changed", {b}, {0}, std::nullopt, std::pair(1, 2)},
        {"none", {}, {}, std::nullopt, std::pair(0, 0)},
    };
    ZarnikPeerListModel model;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The spies are made anew in each step and so hold that step's signals alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows(step.rows);
        QList<int> changedRows;
        for (const QList<QVariant>& signal : changed) {
            changedRows.push_back(signal.at(0).toModelIndex().row());
        }
        EXPECT_EQ(changedRows, step.changed);
        EXPECT_EQ(inserted.size(), step.inserted ? 1 : 0);
        // The expectation above does not stop the test, so the check for an empty spy keeps at(0)
        // within bounds.
        if (step.inserted && !inserted.isEmpty()) {
            // Argument 0 is the parent index; 1 and 2 are the first and last row, so a single row
            // added at the end gives 2 and 2.
            EXPECT_EQ(std::pair(inserted.at(0).at(1).toInt(), inserted.at(0).at(2).toInt()), *step.inserted);
        }
        EXPECT_EQ(removed.size(), step.removed ? 1 : 0);
        if (step.removed && !removed.isEmpty()) {
            EXPECT_EQ(std::pair(removed.at(0).at(1).toInt(), removed.at(0).at(2).toInt()), *step.removed);
        }
        // A reset would make a view drop its selection, which the small signals avoid.
        EXPECT_EQ(reset.size(), 0);
        // An ASSERT, because the loop below uses the model's row count to index step.rows.
        ASSERT_EQ(model.rowCount(), static_cast<int>(step.rows.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(model.row(row), step.rows[static_cast<std::size_t>(row)]);
        }
    }
}

}  // namespace zarnik_link_sheet_test
