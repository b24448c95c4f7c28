#include "lan/ui/plex_link_sheet.h"

#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "lan/plex_link_state.h"
#include "lan/ui/plex_status_card.h"
#include "support/chat_ui_window.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/widget_shot.h"

namespace plex_link_sheet_test {

void control(const std::string& request) {
    ASSERT_EQ(standin::control(request), 0) << request;
}

// The sheet over the stand-in's virtual LAN, opened from the window's home page.
class PlexLinkSheetTest : public ChatUiTest {
protected:
    void SetUp() override { standin::reset(); }
    // The base takes its window down first. The link would survive that and reach the next test,
    // hence the disconnect before the reset.
    void TearDown() override {
        ChatUiTest::TearDown();
        KessalEngine::instance().plexDisconnect();
        standin::reset();
    }

    // Keeps the future that finishes when the sheet closes; a second open replaces it. The
    // returned reference must not be used once the sheet has been popped.
    PlexLinkSheet& open() {
        closed = showPlexLinkSheet(home, KessalEngine::instance());
        settle();
        PlexLinkSheet* sheet = top<PlexLinkSheet>();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    template <typename T>
    static T* named(PlexLinkSheet& sheet, const char* name) {
        return sheet.findChild<T*>(name);
    }
    // Looks among shown buttons only, so null means hidden or absent. The tests use that to tell
    // which block is on display.
    static QPushButton* button(PlexLinkSheet& sheet, const QString& text) {
        return support::findButton<QPushButton>(sheet, text, support::ButtonShown::only);
    }
    // The visible status card, or none.
    static PlexStatusCard* card(PlexLinkSheet& sheet) {
        for (PlexStatusCard* candidate : sheet.findChildren<PlexStatusCard*>()) {
            if (candidate->isVisibleTo(&sheet)) {
                return candidate;
            }
        }
        return nullptr;
    }
    // A hidden label counts as no error, whatever text it still holds.
    static QString errorLine(PlexLinkSheet& sheet) {
        auto* error = named<QLabel>(sheet, "error");
        return error->isVisibleTo(&sheet) ? error->text() : QString();
    }
    // Types key by key because setText would go around a field's validator. The field is cleared
    // first, as a test may join several times.
    void join(PlexLinkSheet& sheet, const QString& typed) {
        QLineEdit* field = sheet.findChild<QLineEdit*>();
        field->clear();
        QTest::keyClicks(field, typed);
        named<QPushButton>(sheet, "join")->click();
        settle();
    }

    QFuture<void> closed;
};

TEST_F(PlexLinkSheetTest, ATypedAddressJoinsTheHostAndDisconnectBringsTheFormBack) {
    PlexLinkSheet& sheet = open();
    // 72 % of a window 900 pixels high is 648.
    EXPECT_EQ(navigator->top()->content()->height(), 648) << "72 % of the window";
    EXPECT_EQ(named<QLabel>(sheet, "title")->text(), "Doze Link");
    EXPECT_EQ(card(sheet), nullptr);
    EXPECT_EQ(named<QLabel>(sheet, "thisDevice")->text(), "This device: 192.0.2.23");

    // The blanks around the address must not spoil the join.
    join(sheet, QStringLiteral("  192.0.2.42 "));
    EXPECT_EQ(errorLine(sheet), "");
    PlexStatusCard* joined = card(sheet);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->title(), "Connected");
    EXPECT_EQ(joined->lines(), "192.0.2.42 · HuggingFaceTB/SmolLM2-135M-Instruct · gpu");
    EXPECT_EQ(button(sheet, "Join"), nullptr);
    EXPECT_FALSE(sheet.findChild<QLineEdit*>()->isVisibleTo(&sheet));

    button(sheet, "Disconnect")->click();
    settle();
    EXPECT_EQ(card(sheet), nullptr);
    EXPECT_NE(button(sheet, "Join"), nullptr);
    // The default of true makes a missing key fail the check instead of passing for disconnected.
    EXPECT_FALSE(KessalEngine::instance().plexStatus().value("connected", true));
}

TEST_F(PlexLinkSheetTest, EscapeRightAfterDisconnectClosesTheSheet) {
    // A field of the page under the sheet, as the chat page has.
    auto* below = new QLineEdit(home);
    below->show();
    host.activateWindow();
    // Keys sent to a window go to its focus widget, so the window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QWindow* window = host.windowHandle();
    PlexLinkSheet& sheet = open();
    join(sheet, QStringLiteral("192.0.2.42"));
    QPushButton* leave = button(sheet, "Disconnect");
    ASSERT_NE(leave, nullptr);
    // The position is taken while the button is still shown. Press and release go to the window,
    // so Qt finds the receiver and moves the focus as for a real click; click() on the button
    // would skip that.
    const QPoint at = leave->mapTo(&host, leave->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    settle();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    settle();
    ASSERT_NE(button(sheet, "Join"), nullptr) << "disconnected";
    EXPECT_FALSE(below->hasFocus());

    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(closed.isFinished());
    // Depth 1 is the home page alone.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(PlexLinkSheetTest, AJoinWithoutAnAddressOrAHostSaysWhyOnTheErrorLine) {
    PlexLinkSheet& sheet = open();
    // Blanks count as no address, so the sheet answers by itself and the engine is not asked.
    join(sheet, QStringLiteral("   "));
    EXPECT_EQ(errorLine(sheet), "Enter an IP address");
    EXPECT_EQ(standin::callCount("KessalPlexJoin"), 0);

    // No host has this address on the virtual LAN, so here the text comes from the engine's
    // refusal.
    join(sheet, QStringLiteral("192.0.2.99"));
    EXPECT_EQ(errorLine(sheet), "Connection refused");
    EXPECT_EQ(card(sheet), nullptr);

    // What no address can hold does not reach the field.
    join(sheet, QStringLiteral("192.0.2.42/;\\"));
    // Slash, semicolon and backslash were dropped while typing; the rest is a good address, so the
    // join works and clears the earlier error.
    EXPECT_EQ(sheet.findChild<QLineEdit*>()->text(), "192.0.2.42");
    EXPECT_EQ(errorLine(sheet), "");
    EXPECT_NE(card(sheet), nullptr);
}

TEST_F(PlexLinkSheetTest, AScanRunsWithItsBarAndATapOnAFoundHostJoinsIt) {
    // With the clock standing still, the scan stays in its running state while the test looks at
    // it.
    control(R"({"clock": "manual"})");
    PlexLinkSheet& sheet = open();
    QPushButton* scan = named<QPushButton>(sheet, "scan");
    EXPECT_EQ(scan->text(), "Find on LAN");
    scan->click();
    settle();
    EXPECT_EQ(scan->text(), "Scanning…");
    EXPECT_FALSE(scan->isEnabled());
    // click() does nothing on a disabled button, so the count below stays at 1.
    scan->click();
    EXPECT_EQ(standin::callCount("KessalPlexScanStart"), 1);
    auto* bar = sheet.findChild<QProgressBar*>();
    EXPECT_TRUE(bar->isVisibleTo(&sheet));

    // The poll sees the scan end and its hit.
    control(R"({"advance_ms": 2000})");
    // The scan has ended in virtual time, but the sheet learns of it at its next poll, so the test
    // waits.
    ASSERT_TRUE(waitFor([&] { return scan->isEnabled(); }));
    EXPECT_FALSE(bar->isVisibleTo(&sheet));
    QListView* hits = nullptr;
    for (QListView* list : sheet.findChildren<QListView*>()) {
        // Keeps the last visible list; null afterwards means that none is shown.
        hits = list->isVisibleTo(&sheet) ? list : hits;
    }
    ASSERT_NE(hits, nullptr);
    ASSERT_EQ(hits->model()->rowCount(), 1);
    EXPECT_EQ(hits->model()->index(0, 0).data().toString(), "sim-desk");
    saveWidgetShot(*navigator->top()->content(), "plex_link_sheet_hits");

    // Items are drawn on the viewport, and visualRect is given in its coordinates.
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualRect(hits->model()->index(0, 0)).center());
    settle();
    ASSERT_NE(card(sheet), nullptr);
    EXPECT_EQ(card(sheet)->title(), "Connected");
}

TEST_F(PlexLinkSheetTest, TheShownBlockFollowsTheStatusAndAScanWithoutProgressRunsItsBar) {
    struct Case {
        const char* status;
        const char* card;  // "" for the join form
    };
    // When both flags are set, connected wins over hosting. With neither, the join form shows, and
    // a running scan at progress 0 gets a bar without a percentage.
    const Case cases[] = {
        {R"({"hosting": true})", "You are hosting"},
        {R"({"hosting": true, "connected": true, "remote_host": "192.0.2.42"})", "Connected"},
        {R"({"scanning": true, "scan_progress": 0, "scan_detail": "Probing"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The status travels as a JSON text inside the JSON request; dump escapes its quotes.
        control(KessalJson{{"reply", {{"KessalPlexStatusJSON", c.status}}}}.dump());
        PlexLinkSheet& sheet = open();
        PlexStatusCard* shown = card(sheet);
        EXPECT_EQ(shown ? shown->title() : QString(), QString::fromUtf8(c.card));
        EXPECT_EQ(button(sheet, "Join") != nullptr, std::string(c.card).empty());
        if (std::string(c.card).empty()) {
            auto* bar = sheet.findChild<QProgressBar*>();
            EXPECT_TRUE(bar->isVisibleTo(&sheet));
            // A maximum of 0 is how a QProgressBar is told to run without a known length.
            EXPECT_EQ(bar->maximum(), 0) << "indeterminate";
            EXPECT_FALSE(named<QPushButton>(sheet, "scan")->isEnabled());
        }
        // The next round must open a new sheet against its own reply.
        navigator->pop();
        settle();
    }
}

TEST_F(PlexLinkSheetTest, ClosingTheSheetLeavesTheLinkToTheChat) {
    PlexLinkSheet& sheet = open();
    join(sheet, QStringLiteral("192.0.2.42"));
    navigator->pop();
    settle();
    EXPECT_TRUE(closed.isFinished());
    // Here the default is false, so that a missing key cannot pass for a link that was kept.
    EXPECT_TRUE(KessalEngine::instance().plexStatus().value("connected", false));
}

TEST_F(PlexLinkSheetTest, FitsAWideAndANarrowWindow) {
    const AppLookForScreens look;
    for (const int width : {1280, 440}) {
        // Resized before opening, so the sheet is laid out for this width from the start.
        host.resize(width, 800);
        PlexLinkSheet& sheet = open();
        EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty()) << width;
        saveWidgetShot(host, QStringLiteral("plex_link_sheet_%1").arg(width));
        join(sheet, QStringLiteral("192.0.2.42"));
        settle();
        EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty()) << width;
        saveWidgetShot(host, QStringLiteral("plex_link_sheet_connected_%1").arg(width));
        // Without this the link would outlive the pop, and the next round would open on the card
        // instead of the form that join needs.
        KessalEngine::instance().plexDisconnect();
        navigator->pop();
        settle();
    }
}

}  // namespace plex_link_sheet_test
