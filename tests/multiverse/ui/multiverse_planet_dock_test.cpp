// The world's dock: its buttons by window width, the taps it passes on and the sheet it asks for.

#include <QGraphicsEffect>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_planet_dock.h"

namespace {

using Sheet = MultiverseDockSheet;

// A dock whose callbacks write what they were asked into one log.
struct DockProbe {
    // The callbacks below append to this log, so it is declared before the dock: it exists before
    // the dock is built and outlives it on destruction.
    QStringList log;
    // The callbacks capture this probe's address, so a probe has to stay where it was built for as
    // long as its dock can be tapped.
    MultiversePlanetDock dock{{
        .onSheetChanged = [this](Sheet sheet) { log << "sheet " + QString::number(int(sheet)); },
        .onChat = [this] { log << "chat"; },
        .onPlay = [this] { log << "play"; },
    }};

    explicit DockProbe(const MultiversePlanetDockState& state) {
        dock.setState(state);
        dock.show();
    }

    // Taps the middle of the round button of the slot with the label.
    void tap(const QString& label) {
        // The click aims at the centre of the face and not of the slot, because a slot with a
        // label is taller than its face and the two centres differ. The loop stops at the first
        // match. An unknown label is recorded as a failure but does not end the test.
        for (MultiverseDockSlot* slot : dock.slotButtons()) {
            if (slot->spec().label == label) {
                QTest::mouseClick(slot, Qt::LeftButton, {}, slot->faceRect().center());
                return;
            }
        }
        ADD_FAILURE() << "no slot " << label.toStdString();
    }
};

TEST(MultiversePlanetDock, EachSlotDoesItsOwnThingAndASecondBrowseTapClosesThePanel) {
    struct Case {
        Sheet active;
        const char* tapped;
        QStringList log;
    };
    // The number after "sheet" is the enum's integer value. Browse asks for 2, except when browse
    // is already the active sheet, where it asks for 0. With the poll open it asks for 2 directly,
    // with no closing request in between.
    const Case cases[] = {
        {Sheet::none, "Chat", {"chat"}},      {Sheet::none, "Play", {"play"}},
        {Sheet::none, "Browse", {"sheet 2"}}, {Sheet::browse, "Browse", {"sheet 0"}},
        {Sheet::poll, "Browse", {"sheet 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tapped << " with sheet " << int(c.active));
        // Each case gets its own probe, since the log only grows and a shared one would carry taps
        // over from earlier cases.
        DockProbe probe({.enabled = true, .activeSheet = c.active, .showPlay = true, .windowWidth = 1280});
        probe.tap(c.tapped);
        EXPECT_EQ(probe.log, c.log);
    }
}

TEST(MultiversePlanetDock, ADisabledDockIgnoresTapsOnEverySlotAndItsPlayButtonDoesNotGlow) {
    for (const double width : {440.0, 1280.0}) {
        for (const Sheet active : {Sheet::none, Sheet::browse}) {
            SCOPED_TRACE(::testing::Message() << width << " " << int(active));
            DockProbe probe({.enabled = false, .activeSheet = active, .showPlay = true, .windowWidth = width});
            // All three labels must be found here too, or tap reports a failure. An empty log
            // therefore means that the taps were ignored, not that slots were absent.
            for (const char* label : {"Chat", "Play", "Browse"}) {
                probe.tap(label);
            }
            EXPECT_EQ(probe.log, QStringList());
            for (MultiverseDockSlot* slot : probe.dock.slotButtons()) {
                EXPECT_EQ(slot->graphicsEffect(), nullptr) << slot->spec().label.toStdString();
            }
        }
    }
    // The counterpart that gives the null checks above their meaning: an enabled dock does put an
    // effect on Play, the middle of the three slots.
    DockProbe enabled({.enabled = true, .showPlay = true});
    EXPECT_NE(enabled.dock.slotButtons()[1]->graphicsEffect(), nullptr) << "an enabled Play button glows";
}

TEST(MultiversePlanetDock, ANarrowWindowGetsTallerBiggerButtonsWithLabelsAndAWideOneCompactOnes) {
    struct Case {
        double width;
        int height, side, centre;
        bool labels;
    };
    // In both layouts the centre face is 8 larger than the side ones: 56 against 48 when narrow,
    // 44 against 36 when wide.
    const Case cases[] = {{440, 62, 48, 56, true}, {1280, 52, 36, 44, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        DockProbe probe({.enabled = true, .showPlay = true, .windowWidth = c.width});
        const std::vector<MultiverseDockSlot*>& buttons = probe.dock.slotButtons();
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(probe.dock.pillRect().height(), c.height);
        // QRect::bottom() is the last row inside the rectangle, so a pill that ends with the dock
        // has its bottom at height() - 1.
        EXPECT_EQ(probe.dock.pillRect().bottom(), probe.dock.height() - 1) << "the pill is the dock's bottom";
        EXPECT_EQ(buttons[0]->faceRect().size(), QSize(c.side, c.side));
        EXPECT_EQ(buttons[1]->faceRect().size(), QSize(c.centre, c.centre));
        EXPECT_EQ(buttons[2]->faceRect().size(), QSize(c.side, c.side));
        for (MultiverseDockSlot* slot : buttons) {
            // Both sides are booleans: with labels the slot must be taller than its face, and
            // without them it must not be.
            EXPECT_EQ(slot->height() > slot->faceRect().height(), c.labels) << "room for a label under it";
            EXPECT_LE(slot->geometry().bottom(), probe.dock.pillRect().bottom()) << "the label stays on the bar";
            EXPECT_GE(slot->geometry().top(), 0);
        }
        // right() is the last column inside a slot, so a strict comparison is enough to prove that
        // neighbours do not overlap.
        EXPECT_LT(buttons[0]->geometry().right(), buttons[1]->geometry().left());
        EXPECT_LT(buttons[1]->geometry().right(), buttons[2]->geometry().left());

        // With an inset of 20 in a height of 700, the dock ends at 700 - 20 - 12 = 668. The 1 is
        // added because bottom() is inclusive.
        const QRect placed = probe.dock.geometryIn(QSize(1000, 700), 20);
        EXPECT_EQ(placed.bottom() + 1, 700 - 20 - 12) << "12 above the bottom inset";
        EXPECT_EQ(placed.left(), (1000 - placed.width()) / 2) << "centred";
        EXPECT_EQ(placed.size(), probe.dock.size());
        // The reserved height covers the pill, the gap and the inset: 62 + 12 + 20 = 94 when
        // narrow and 52 + 12 + 20 = 84 when wide.
        EXPECT_EQ(MultiversePlanetDock::reserveHeight(c.width, 20), c.height + 12 + 20);
    }
}

TEST(MultiversePlanetDock, AShownDockRebuiltForANewStateLaysOutItsNewButtons) {
    DockProbe probe({.enabled = true, .showPlay = false, .windowWidth = 1280});
    const auto labelsAndLayout = [&] {
        QStringList labels;
        // Starting at -1 lets the first slot begin at column 0, while every later one must begin
        // past the right edge of the slot before it.
        int right = -1;
        for (MultiverseDockSlot* slot : probe.dock.slotButtons()) {
            labels << slot->spec().label;
            EXPECT_GT(slot->geometry().left(), right) << slot->spec().label.toStdString();
            right = slot->geometry().right();
            EXPECT_GT(slot->width(), 0);
        }
        EXPECT_LT(right, probe.dock.width());
        return labels;
    };
    EXPECT_EQ(labelsAndLayout(), QStringList({"Chat", "Browse"}));
    // The dock is already visible at this point, so the added Play button cannot rely on the
    // layout made for the first show.
    probe.dock.setState({.enabled = true, .activeSheet = Sheet::browse, .showPlay = true, .windowWidth = 440});
    EXPECT_EQ(labelsAndLayout(), QStringList({"Chat", "Play", "Browse"}));
    EXPECT_EQ(probe.dock.slotButtons().back()->toolTip(), "Close browse");
    probe.dock.setState({.enabled = false, .showPlay = true, .windowWidth = 440});
    EXPECT_EQ(labelsAndLayout(), QStringList({"Chat", "Play", "Browse"}));
}

TEST(MultiversePlanetDock, TheSameStateAgainKeepsItsButtonsSoAPressUnderWayLands) {
    DockProbe probe({.showPlay = true});
    // This is a copy of the pointers, not a reference. A reference to the dock's own list could
    // end up being compared with itself.
    const std::vector<MultiverseDockSlot*> before = probe.dock.slotButtons();
    MultiverseDockSlot* play = before[1];
    QTest::mousePress(play, Qt::LeftButton, {}, play->faceRect().center());
    // An equal state arrives between press and release. If it replaced the buttons, the release
    // would miss the button that took the press and no "play" would be logged.
    probe.dock.setState({.showPlay = true});
    EXPECT_EQ(probe.dock.slotButtons(), before);
    QTest::mouseRelease(play, Qt::LeftButton, {}, play->faceRect().center());
    EXPECT_EQ(probe.log, QStringList{"play"});
}

}  // namespace
