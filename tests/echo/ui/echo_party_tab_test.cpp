// The party tab: the three row states from the engine's poll, what each tap and control reports, the waiting
// echo's button, the active row and the commands.

#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "echo/ui/echo_party_picker.h"
#include "echo/ui/echo_party_slot_row.h"
#include "echo/ui/echo_party_tab.h"
#include "echo/ui/echo_slot_frame.h"
#include "echo/ui/echo_theme.h"
#include "echo_party_screen.h"
#include "widgets/app_switch.h"

namespace {

using namespace echo_party_codex;

QString partyTabText(const QWidget* row, const char* name) {
    const auto* label = row->findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString("<none>");
}

// The colour of the icon's most opaque pixel.
QRgb partyTabIconInk(const QIcon& icon) {
    // Soft edges are partly transparent, so the most opaque pixel gives the colour that the icon
    // is drawn in. The first of several equally opaque pixels wins, and a fully transparent icon
    // gives 0.
    const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > qAlpha(ink)) {
                ink = image.pixel(x, y);
            }
        }
    }
    return ink;
}

// Pushes a party tab, feeds it the engine's poll and writes each of its signals into one log.
// Tests change the engine or the poll and call setPoll again, since the tab does not follow the
// engine by itself here.
class EchoPartyTabTest : public EchoPartyScreenTest {
protected:
    void SetUp() override {
        // The base class creates the engine that pollOf reads below, so it has to run first.
        EchoPartyScreenTest::SetUp();
        tab = new EchoPartyTab;
        navigator->push(RouteKind::Page, tab, AppNavigator::Transition::None);
        // The signals are connected before the first poll, so anything reported while the rows are
        // built would be logged too.
        connect();
        tab->setPoll(pollOf(*engine), codex().entries, false);
    }

    // One line per signal in a single log lets a test compare the order and the arguments
    // together. QObject::connect is written out because this method hides the plain name.
    void connect() {
        QObject::connect(tab, &EchoPartyTab::pickSpeciesRequested, tab,
                         [this](int i) { log.push_back("pick " + std::to_string(i)); });
        QObject::connect(tab, &EchoPartyTab::slotMenuRequested, tab, [this](int i, const EchoLoadoutSlot& slot) {
            log.push_back("menu " + std::to_string(i) + " " + slot.traitKey);
        });
        QObject::connect(tab, &EchoPartyTab::callRequested, tab, [this](int i, bool called) {
            log.push_back("call " + std::to_string(i) + (called ? " on" : " off"));
        });
        QObject::connect(tab, &EchoPartyTab::instructTargetRequested, tab,
                         [this](int i) { log.push_back("target " + std::to_string(i)); });
        QObject::connect(tab, &EchoPartyTab::callAllRequested, tab, [this] { log.push_back("call all"); });
        QObject::connect(tab, &EchoPartyTab::retractAllRequested, tab, [this] { log.push_back("retract all"); });
        QObject::connect(tab, &EchoPartyTab::assignPendingRequested, tab, [this] { log.push_back("pending"); });
    }

    // Slots count from 0 here, while the row shows its number from 1: row(0) is labelled "1".
    EchoPartySlotRow* row(int i) const { return tab->rows().at(static_cast<std::size_t>(i)); }

    EchoPartyTab* tab = nullptr;
    std::vector<std::string> log;
};

TEST_F(EchoPartyTabTest, EachRowShowsItsSlotsStateFromTheEnginesPoll) {
    struct Case {
        int slot;
        EchoSlotState state;
        const char* label;
        const char* secondLine;
        QRgb ring;  // 0: the species' accent
        bool controls;
        bool called;
    };
    // Slots 1 and 3 cover a called and a stored echo, 2 the zarniked state, and 0 and 7 the empty
    // first and last rows.
    const std::vector<Case> cases = {
        {0, EchoSlotState::empty, "Tap to assign", "<none>", AppColors::kEchoCyan, false, false},
        {1, EchoSlotState::filled, "Anchor", "Following", 0, true, true},
        {2, EchoSlotState::zarniked, "Zarniked slot — tap to fix", "<none>", AppColors::kOrangeAccent, false, false},
        {3, EchoSlotState::filled, "Spin", "Stored", 0, true, false},
        {7, EchoSlotState::empty, "Tap to assign", "<none>", AppColors::kEchoCyan, false, false},
    };
    ASSERT_EQ(tab->rows().size(), 8u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const EchoPartySlotRow* r = row(c.slot);
        EXPECT_EQ(r->state(), c.state);
        EXPECT_EQ(partyTabText(r, "slotNumber"), QString::number(c.slot + 1));
        EXPECT_EQ(partyTabText(r, "slotLabel"), c.label);
        EXPECT_EQ(partyTabText(r, "slotSecondLine"), c.secondLine);
        const auto* frame = r->findChild<EchoSlotFrame*>();
        ASSERT_NE(frame, nullptr);
        if (c.ring != 0) {
            EXPECT_EQ(frame->ringColour(), QColor::fromRgb(c.ring));
        } else {
            EXPECT_NE(frame->findChild<QWidget*>("slotAvatar"), nullptr);
            // A species' colour is not listed in the table, so the avatar and the half-transparent
            // ring are checked instead. The tolerance covers rounding to 8 bits: 128 / 255 is
            // about 0.502.
            EXPECT_NEAR(frame->ringColour().alphaF(), 0.5, 0.01);
        }
        const auto* call = r->findChild<AppSwitch*>("callSwitch");
        EXPECT_EQ(call != nullptr, c.controls);
        EXPECT_EQ(r->findChild<QToolButton*>("instructTarget") != nullptr, c.controls);
        // Only filled rows have the switch, so the pointer is null for the others.
        if (call != nullptr) {
            EXPECT_EQ(call->isChecked(), c.called);
        }
    }
}

TEST_F(EchoPartyTabTest, TapsAndControlsReportTheirSlot) {
    QTest::mouseClick(row(0), Qt::LeftButton);
    // Zarniked: the picker, not the slot menu.
    QTest::mouseClick(row(2), Qt::LeftButton);
    QTest::mouseClick(row(1), Qt::LeftButton);
    // Slot 3 is stored, so its switch reports on, while slot 1 is called and reports off.
    QTest::mouseClick(row(3)->findChild<AppSwitch*>("callSwitch"), Qt::LeftButton);
    QTest::mouseClick(row(1)->findChild<AppSwitch*>("callSwitch"), Qt::LeftButton);
    QTest::mouseClick(row(3)->findChild<QToolButton*>("instructTarget"), Qt::LeftButton);
    QTest::mouseClick(tab->findChild<QPushButton*>("callAll"), Qt::LeftButton);
    QTest::mouseClick(tab->findChild<QPushButton*>("retractAll"), Qt::LeftButton);
    // Eight clicks give exactly eight entries, so a click on a switch or target button does not
    // count as a tap on its row as well.
    const std::vector<std::string> expected = {"pick 0",    "pick 2",     "menu 1 " + kAnchor.key(),
                                               "call 3 on", "call 1 off", "target 3",
                                               "call all",  "retract all"};
    EXPECT_EQ(log, expected);
}

TEST_F(EchoPartyTabTest, TheWaitingEchoIsOfferedOnlyWhenThePageOffersItAndTheEngineNamesIt) {
    struct Case {
        bool pendingAssign;
        bool pendingTrait;
        bool offerPending;
        bool shown;
    };
    // Leaving out any one of the three conditions hides the button. The shown case comes first, so
    // the next poll must also take an existing button away.
    const std::vector<Case> cases = {
        {true, true, true, true},    {true, false, true, false}, {false, true, true, false},
        {false, true, false, false}, {true, true, false, false}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pendingAssign << c.pendingTrait << c.offerPending);
        // Starts from a real poll and overrides only the two fields under test, so the rows stay
        // as they were.
        EchoPoll poll = pollOf(*engine);
        poll.pendingAssign = c.pendingAssign;
        poll.pendingTrait = c.pendingTrait ? std::optional<EchoTrait>(kWater42) : std::nullopt;
        tab->setPoll(poll, codex().entries, c.offerPending);
        ASSERT_EQ(tab->pendingButton() != nullptr, c.shown);
        if (c.shown) {
            EXPECT_EQ(partyTabText(tab->pendingButton(), "assignPendingLabel"), "Assign e446");
            // Clears the log so that the comparison sees this click alone.
            log.clear();
            QTest::mouseClick(tab->pendingButton(), Qt::LeftButton);
            EXPECT_EQ(log, std::vector<std::string>{"pending"});
        }
    }
}

TEST_F(EchoPartyTabTest, OnlyTheActiveRowIsHighlightedWithACyanTarget) {
    // The colour before any slot is made active here. Alpha is left out of the comparison, so a
    // fainter cyan would still count as cyan.
    const QRgb dim = partyTabIconInk(row(1)->findChild<QToolButton*>("instructTarget")->icon());
    EXPECT_NE(qRgb(qRed(dim), qGreen(dim), qBlue(dim)), QColor::fromRgb(AppColors::kEchoCyan).rgb());
    // -1 equals no row index and so highlights none. Going from 3 to 1 checks that the old row
    // loses its highlight.
    for (const int active : {-1, 3, 1}) {
        SCOPED_TRACE(active);
        engine->echoSetActiveIndex(active);
        tab->setPoll(pollOf(*engine), codex().entries, false);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(row(i)->isActive(), i == active) << i;
        }
        // Only the filled rows have a target button to read. The button is looked up again after
        // each poll, as setPoll may have replaced it.
        for (const int filled : {1, 3}) {
            const QRgb ink = partyTabIconInk(row(filled)->findChild<QToolButton*>("instructTarget")->icon());
            EXPECT_EQ(qRgb(qRed(ink), qGreen(ink), qBlue(ink)) == QColor::fromRgb(AppColors::kEchoCyan).rgb(),
                      filled == active)
                << filled;
        }
    }
}

TEST_F(EchoPartyTabTest, AnEmptyCodexWarnsAndItsEmptyRowShowsThePickersNoticeInstead) {
    EXPECT_EQ(tab->findChild<QLabel*>("noEntries"), nullptr);
    EchoCodex empty;
    // Loading an empty codex also empties the party in the engine, so row 0 is still an empty slot
    // for the tap below.
    engine->echoLoadCodexJSON(empty.toJson().dump());
    tab->setPoll(pollOf(*engine), {}, false);
    const auto* warning = tab->findChild<QLabel*>("noEntries");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), "No codex entries yet — magnet wild echoes on the planet first.");
    // Both commands stay available with an empty party.
    EXPECT_TRUE(tab->findChild<QPushButton*>("callAll")->isEnabled());
    EXPECT_TRUE(tab->findChild<QPushButton*>("retractAll")->isEnabled());

    // The page opens the picker for the tapped slot with the store's entries.
    QObject::connect(tab, &EchoPartyTab::pickSpeciesRequested, tab, [this](int i) {
        // This handler runs in addition to the one that writes the log. With no entries the picker
        // must not call back, hence the FAIL in the callback.
        showEchoCodexTraitPicker(
            tab, {}, [](const EchoTrait&) { FAIL() << "nothing to pick"; },
            QString::fromStdString(echoTraitPickerTitle(i)));
    });
    QTest::mouseClick(row(0), Qt::LeftButton);
    // The home page and the tab make 2, and a sheet would make it 3.
    EXPECT_EQ(navigator->depth(), 2) << "no sheet";
    EXPECT_EQ(notice(), std::make_pair(QString("Codex is empty — magnet wild echoes first"), false));
}

TEST_F(EchoPartyTabTest, AnUpdateKeepsTheScrollPosition) {
    host.resize(400, 300);
    // A scroll bar clamps its value to its maximum, so 60 can be set only once the smaller window
    // has been laid out and the rows overflow by more than that.
    ASSERT_TRUE(QTest::qWaitFor([this] { return tab->scrollArea()->verticalScrollBar()->maximum() > 60; }, 10'000));
    QScrollBar* bar = tab->scrollArea()->verticalScrollBar();
    bar->setValue(60);
    tab->setPoll(pollOf(*engine), codex().entries, false);
    // Layout and deferred deletes left over from the update could still move the bar, so they run
    // before the position is checked.
    settle();
    EXPECT_EQ(bar->value(), 60);
}

}  // namespace
