// The Browse panel and the poll panel laid over the world: which rows they show and what a tap on each does.

#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "widgets/menu_action_row.h"

namespace {

using Route = MultiverseHubRoute;

// Titles come in the order of the child search, and the tests compare that order too. Hidden rows
// would be listed as well, so a row without a target must not exist at all.
QStringList panelRowTitles(QWidget& panel) {
    QStringList titles;
    for (const MenuActionRow* row : panel.findChildren<MenuActionRow*>()) {
        titles << row->title();
    }
    return titles;
}

// Clicks the first row with this title. A missing row is recorded as a failure without ending the
// test, so the log comparison that follows fails as well.
void panelTap(QWidget& panel, const QString& title) {
    for (MenuActionRow* row : panel.findChildren<MenuActionRow*>()) {
        if (row->title() == title) {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << title.toStdString();
}

// Finds the button by its object name, which both panels use. A failed assertion leaves only this
// helper, and the caller goes on.
void panelBack(QWidget& panel) {
    auto* back = panel.findChild<QPushButton*>("overlayBack");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
}

// A Browse panel over every page, whose callbacks write into one log.
struct BrowseProbe {
    // Declared before the panel so that it is destroyed after it: the panel's callbacks write here
    // through the captured pointer.
    QStringList log;
    MultiverseAppsPanel panel;

    // With worldPanels false the construct and poll callbacks are empty functions, which tells the
    // panel that these two targets do not exist.
    explicit BrowseProbe(std::set<Route> routes, bool worldPanels = true)
        : panel({
                    .onClose = [this] { log << "close"; },
                    .onPick = [this](Route route) { log << "pick " + QString::number(int(route)); },
                    .onOpenConstruct = worldPanels ? std::function<void()>([this] { log << "construct"; }) : nullptr,
                    .onOpenPoll = worldPanels ? std::function<void()>([this] { log << "poll"; }) : nullptr,
                },
                std::move(routes)) {
        panel.resize(800, 1400);
        panel.show();
    }
};

// The log keeps the order of the callbacks, so an entry such as {"close", "pick 3"} fails if the
// target opens first or either callback runs twice. The number is the route's enum value, so
// reordering the enum changes these expectations.
TEST(MultiverseAppsPanel, ARowClosesThePanelBeforeItOpensItsTarget) {
    const std::pair<const char*, QStringList> cases[] = {
        {"Scene gallery", {"close", "pick 0"}},
        {"Character Creator", {"close", "pick 1"}},
        {"MORVI", {"close", "pick 2"}},
        {"AI Models", {"close", "pick 3"}},
        {"ISO Telemetry", {"close", "pick 4"}},
        {"Model sync", {"close", "pick 5"}},
        {"Planet construct", {"close", "construct"}},
        {"Swarm poll", {"close", "poll"}},
    };
    for (const auto& [title, log] : cases) {
        SCOPED_TRACE(title);
        // A fresh probe for each case, so its log holds nothing but this one tap.
        BrowseProbe probe(
            {Route::sceneGallery, Route::creator, Route::morvi, Route::aiModels, Route::inferReport, Route::modelSync});
        panelTap(probe.panel, title);
        EXPECT_EQ(probe.log, log);
    }
    BrowseProbe probe({Route::aiModels});
    panelBack(probe.panel);
    EXPECT_EQ(probe.log, QStringList({"close"})) << "the back button only closes";
}

TEST(MultiverseAppsPanel, OnlyRowsWhoseTargetsExistShow) {
    BrowseProbe nothing({}, false);
    EXPECT_EQ(panelRowTitles(nothing.panel), QStringList());
    BrowseProbe worldOnly({});
    EXPECT_EQ(panelRowTitles(worldOnly.panel), QStringList({"Planet construct", "Swarm poll"}));
    // The set sorts its routes by enum value, so naming modelSync first has no effect: Scene
    // gallery still comes before Model sync.
    BrowseProbe twoPages({Route::modelSync, Route::sceneGallery}, false);
    EXPECT_EQ(panelRowTitles(twoPages.panel), QStringList({"Scene gallery", "Model sync"}));
}

// A poll panel whose callbacks write into one log.
struct PollProbe {
    // Must stay above the panel, as in the Browse probe, to outlive the callbacks that write to
    // it.
    QStringList log;
    MultiversePollPanel panel{{
        .onClose = [this] { log << "close"; },
        .onAsk = [this] { log << "ask"; },
        .onHistory = [this] { log << "history"; },
    }};

    PollProbe() {
        panel.resize(440, 800);
        panel.show();
    }
};

// Both rows follow the Browse panel's rule of closing first, and the back button again logs
// nothing but the close.
TEST(MultiversePollPanel, EachRowClosesThePanelThenOpensItsSwarmPanel) {
    const std::pair<const char*, QStringList> cases[] = {
        {"Ask a question", {"close", "ask"}},
        {"Past polls", {"close", "history"}},
    };
    for (const auto& [title, log] : cases) {
        SCOPED_TRACE(title);
        PollProbe probe;
        panelTap(probe.panel, title);
        EXPECT_EQ(probe.log, log);
    }
    PollProbe probe;
    panelBack(probe.panel);
    EXPECT_EQ(probe.log, QStringList({"close"}));

    // Only onClose is set; the ask and history callbacks stay empty, and each empty one removes
    // its row.
    MultiversePollPanel withoutSwarm({.onClose = [] {}});
    EXPECT_EQ(panelRowTitles(withoutSwarm), QStringList()) << "no swarm panels, no rows";
}

}  // namespace
