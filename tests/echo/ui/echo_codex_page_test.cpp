// The codex page against the stand-in engine: drawn from the engine's own poll, every party action changing the
// engine first, then the store and its file, then one refresh and (except the instructed slot) one call of
// onChanged; and nothing after the page was left.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "echo/echo_codex_store.h"
#include "echo/ui/echo_actions.h"
#include "echo/ui/echo_assign_sheet.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_dex_tab.h"
#include "echo/ui/echo_party_tab.h"
#include "echo/ui/echo_pending_banner.h"
#include "echo/ui/echo_slot_pick_card.h"
#include "echo/ui/echo_trait_picker_row.h"
#include "echo_party_screen.h"
#include "support/echo_party_codex.h"
#include "support/find_button.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"

namespace {

using namespace echo_party_codex;
using nlohmann::json;

// The party screens' window with the codex page opened over its home page; every notice is recorded.
class EchoCodexPageTest : public EchoPartyScreenTest {
protected:
    // The base set-up runs first because it prepares the window whose notices are recorded here.
    void SetUp() override {
        EchoPartyScreenTest::SetUp();
        QObject::connect(&host.controller(), &AppNoticeController::changed, &host, [this] {
            // The signal also comes when a notice goes away; then there is no current one and
            // nothing is recorded.
            if (const auto& current = host.controller().current()) {
                // The error flag becomes a prefix of the text, so one comparison checks both.
                m_notices.push_back((current->error ? "error: " : "") + current->text.toStdString());
            }
        });
    }

    // The default empty poll plays the part of a caller whose poll is out of date. The returned
    // reference is good only until the page is closed.
    EchoCodexPage& openPage(EchoPoll poll = EchoPoll::empty()) {
        m_pageClosed = openEchoCodexPage(
            home, engine, [this] { ++m_changed; }, std::move(poll));
        auto* page = navigator->findChild<EchoCodexPage*>();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        return *page;
    }
    static EchoPartyTab& partyTab(EchoCodexPage& page) { return *page.findChild<EchoPartyTab*>(); }
    static int polls() { return standin::callCount("KessalEchoPollJSON"); }
    // Finds the line by its wording, as no object name is used. Without a match the result is
    // empty, and the comparison in the test fails plainly.
    static QString statsLine(const EchoCodexPage& page) {
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text().contains(" species · ")) {
                return label->text();
            }
        }
        return {};
    }
    json savedFile() const {
        return json::parse(TempSaveFolder::readText(folder.path("echo_codex.json")).toStdString());
    }
    // The button of the top route (a sheet) with that text.
    QPushButton* sheetButton(const QString& text) const {
        return support::findButton<QPushButton>(*navigator->top()->content(), text);
    }

    // Finishes once the page has been closed.
    QFuture<void> m_pageClosed;
    // Calls of onChanged over the whole test. It is never set back, so tests compare running
    // totals or differences.
    int m_changed = 0;
    // Kept as a list because the host shows only the current notice, and a test must also see that
    // no other came before it.
    std::vector<std::string> m_notices;
};

TEST_F(EchoCodexPageTest, ThePageIsDrawnFromTheEnginesPollFromItsFirstFrame) {
    EchoCodexPage& page = openPage();
    EXPECT_EQ(page.poll(), pollOf(*engine)) << "the caller's out-of-date poll is replaced before the first frame";
    EXPECT_EQ(statsLine(page), "3 species · 6 captures · 1/8 active");
    EXPECT_EQ(EchoCodexStore::instance().entries().size(), 3u) << "the engine's codex was merged";

    // The 8 is the party's, not the poll's size.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalEchoPollJSON": "{\"following\": 3, \"max_slots\": 12}"}})"), 0);
    page.refresh();
    // Following comes from the forced poll, 3, while its max_slots of 12 is ignored. Species and
    // captures stay as they were although the reply leaves them out.
    EXPECT_EQ(statsLine(page), "3 species · 6 captures · 3/8 active");
    EXPECT_EQ(m_changed, 0) << "a refresh alone does not tell the caller";

    closeRoute(&page);
    settle();
    EXPECT_TRUE(m_pageClosed.isFinished());
}

// One party action: act sends the signal the tab would send, and check looks at the poll the page
// holds after its refresh.
struct PartyActionCase {
    const char* name;
    std::function<void(EchoPartyTab&)> act;
    std::function<void(const EchoPoll&)> check;
    int changed;  // calls of onChanged
};

TEST_F(EchoCodexPageTest, EachPartyActionChangesTheEngineSavesAndRefreshesOnce) {
    // The order matters, as each case starts from the state the last one left. Retracting comes
    // after calling all, so there are followers to send back.
    const std::vector<PartyActionCase> cases = {
        {"call one", [](EchoPartyTab& tab) { emit tab.callRequested(3, true); },
         [](const EchoPoll& poll) { EXPECT_TRUE(poll.loadout[3].called); }, 1},
        {"call all", [](EchoPartyTab& tab) { emit tab.callAllRequested(); },
         [](const EchoPoll& poll) { EXPECT_TRUE(poll.loadout[1].called && poll.loadout[3].called); }, 1},
        {"retract all", [](EchoPartyTab& tab) { emit tab.retractAllRequested(); },
         [](const EchoPoll& poll) { EXPECT_EQ(poll.following, 0); }, 1},
        {"instruct target", [](EchoPartyTab& tab) { emit tab.instructTargetRequested(3); },
         [](const EchoPoll& poll) {
             // The instructed slot must reach both the engine and the store. It is saved and
             // refreshed like the others, but the caller is not told.
             EXPECT_EQ(poll.activeIndex, 3);
             EXPECT_EQ(EchoCodexStore::instance().activeIndex(), 3);
         },
         0},
    };
    // One after another on the same page.
    EchoCodexPage& page = openPage();
    for (const PartyActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the file saved by the case before would satisfy the check below even if
        // this action saved nothing.
        QFile::remove(folder.path("echo_codex.json"));
        const int pollsBefore = polls();
        const int changedBefore = m_changed;
        c.act(partyTab(page));
        // An exact count, so a second, needless refresh fails as well as a missing one.
        EXPECT_EQ(polls(), pollsBefore + 1) << "one refresh";
        EXPECT_EQ(page.poll(), pollOf(*engine));
        c.check(page.poll());
        EXPECT_EQ(m_changed - changedBefore, c.changed);
        EXPECT_EQ(savedFile()["loadout"].size(), 8u) << "the store was saved";
        EXPECT_TRUE(m_notices.empty());
    }
}

TEST_F(EchoCodexPageTest, RemovingFromThePartyClearsTheSlotOrSaysItCouldNot) {
    EchoCodexPage& page = openPage();
    // Goes the way a user does: the slot's menu opens as a sheet, its button is clicked, and
    // settle lets the sheet close and the action carry on. A failed ASSERT leaves only the lambda.
    const auto removeSlot = [&](int slot) {
        emit partyTab(page).slotMenuRequested(slot, page.poll().loadout[slot]);
        QPushButton* remove = sheetButton("Remove from party");
        ASSERT_NE(remove, nullptr);
        remove->click();
        settle();
    };
    removeSlot(3);
    EXPECT_FALSE(pollOf(*engine).loadout[3].assigned);
    EXPECT_FALSE(EchoCodexStore::instance().loadout()[3].assigned);
    EXPECT_EQ(m_changed, 1);
    EXPECT_TRUE(m_notices.empty());

    // A forced 0 makes the engine refuse the clear.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalEchoClearLoadoutSlot": 0}})"), 0);
    const int pollsBefore = polls();
    removeSlot(1);
    EXPECT_EQ(m_notices, std::vector<std::string>{"error: Could not clear slot"});
    EXPECT_EQ(polls(), pollsBefore + 1) << "a failed clear still refreshes once";
    // A running total: 1 from the slot cleared above and 1 from this failed attempt.
    EXPECT_EQ(m_changed, 2) << "and tells the caller once";
    // The store changes only after the engine has agreed, so the two cannot drift apart on a
    // refusal.
    EXPECT_TRUE(EchoCodexStore::instance().loadout()[1].assigned) << "the store is left as it was";
}

// The action is still waiting for the sheet's answer when its page goes. It must then end without
// touching the engine's poll, the caller or the notices.
TEST_F(EchoCodexPageTest, LeavingThePageWhileASheetIsOpenEndsTheActionQuietly) {
    struct Case {
        const char* name;
        std::function<void(EchoPartyTab&, const EchoPoll&)> open;
    };
    const std::vector<Case> cases = {
        {"slot menu", [](EchoPartyTab& tab, const EchoPoll& poll) { emit tab.slotMenuRequested(1, poll.loadout[1]); }},
        {"trait picker", [](EchoPartyTab& tab, const EchoPoll&) { emit tab.pickSpeciesRequested(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EchoCodexPage& page = openPage();
        c.open(partyTab(page), page.poll());
        // Makes sure a sheet really is open; otherwise the checks below would pass without testing
        // anything.
        ASSERT_EQ(navigator->top()->kind(), RouteKind::BottomSheet);
        // Taken after the page and the sheet have opened, so their own polls are not counted.
        const int pollsBefore = polls();
        closeRoute(&page);
        settle();
        EXPECT_EQ(navigator->depth(), 1) << "the sheet went with the page";
        EXPECT_EQ(polls(), pollsBefore) << "no refresh after the page was left";
        EXPECT_EQ(m_changed, 0);
        EXPECT_TRUE(m_notices.empty());
    }
}

TEST_F(EchoCodexPageTest, ThePendingBannerFollowsTheEnginesPoll) {
    // The poll is itself JSON text and is dumped here, because the control message carries it as a
    // string inside another JSON document.
    const std::string pending =
        json{{"pending_assign", true}, {"pending_trait", kSpin.toJson()}, {"loadout", json::array()}}.dump();
    ASSERT_EQ(standin::control(json{{"reply", {{"KessalEchoPollJSON", pending}}}}.dump()), 0);
    EchoCodexPage& page = openPage();
    auto* banner = page.findChild<EchoPendingBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->findChild<QLabel*>() != nullptr);

    // Without a pending trait there is nothing to assign.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalEchoPollJSON": "{\"pending_assign\": true}"}})"), 0);
    page.refresh();
    // The banner needs both the flag and a trait; the flag alone hides it.
    EXPECT_FALSE(banner->isVisible());

    // A null reply lifts the forced text, so the engine's own poll is used again, and in it no
    // echo waits.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalEchoPollJSON": null}})"), 0);
    page.refresh();
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(EchoCodexPageTest, TheCodexSurvivesTheEngineLoadingAnotherSceneAndComingBack) {
    // The codex was loaded during set-up and is not loaded again, so the page below can show it
    // only if the engine kept it through the scene changes.
    ASSERT_EQ(engine->init(320, 200, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    ASSERT_EQ(engine->loadScene(3), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    EchoCodexPage& page = openPage();
    EXPECT_EQ(statsLine(page), "3 species · 6 captures · 1/8 active");
    EXPECT_EQ(page.poll().loadout[1].trait, kAnchor);
    EXPECT_EQ(page.poll().loadout[3].trait, kSpin);
}

// One species goes to a slot by each of three routes: the banner to slot 6, the dex to slot 0 and
// the picker to slot 2. Each must tell the caller once, so m_changed reads 1, 2, 3.
TEST_F(EchoCodexPageTest, ASpeciesReachesASlotFromThePickerFromTheDexAndAsTheCapturedEcho) {
    // The fixture's engine is replaced by one on the surface, where an echo can be captured. The
    // new engine gets the codex loaded again.
    engine->destroy();
    engine = engineOnTheSurface();
    ASSERT_NE(engine, nullptr);
    engine->echoLoadCodexJSON(codex().toJson().dump());
    // The capture is made on the engine directly, before the page opens, so the page has to learn
    // of the waiting echo from its first poll.
    const json capture = magnetNearestEcho(*engine);
    ASSERT_EQ(capture["ok"], true) << capture.dump();
    // Decoded now, to be compared with the sheet's trait and with slot 6 later.
    const EchoTrait captured = EchoTrait::fromJson(capture["trait"]);

    EchoCodexPage& page = openPage();
    auto* banner = page.findChild<EchoPendingBanner*>();
    ASSERT_TRUE(banner->isVisible()) << "the captured echo waits for a slot";

    // The captured echo, from the banner: the assign sheet in pending mode, slot 6.
    emit banner->assignRequested();
    auto* sheet = top<EchoAssignSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->trait(), captured);
    // Index 6 is the card numbered 7, an empty slot.
    sheet->cards()[6]->click();
    settle();
    EXPECT_EQ(top<EchoAssignSheet>(), nullptr) << "the sheet closed after the engine accepted";
    EXPECT_EQ(pollOf(*engine).loadout[6].trait, captured);
    EXPECT_EQ(EchoCodexStore::instance().loadout()[6].trait, captured);
    EXPECT_FALSE(banner->isVisible()) << "nothing waits any more";
    EXPECT_EQ(m_changed, 1);

    // From the dex: the sheet in trait mode; slot 0 is empty.
    const EchoCodexEntry water = EchoCodexEntry{kWater42, 2};
    emit page.findChild<EchoDexTab*>()->assignRequested(water);
    sheet = top<EchoAssignSheet>();
    ASSERT_NE(sheet, nullptr);
    sheet->cards()[0]->click();
    settle();
    EXPECT_EQ(pollOf(*engine).loadout[0].trait, kWater42);
    EXPECT_EQ(m_changed, 2);

    // From the trait picker of the zarniked slot 2: a direct assignment to that slot.
    emit partyTab(page).pickSpeciesRequested(2);
    // Whichever row is found gets clicked, so the check afterwards asks only that slot 2 holds
    // some species.
    auto* row = top<EchoTraitPickerRow>();
    ASSERT_NE(row, nullptr) << "the picker lists the codex";
    row->click();
    settle();
    EXPECT_EQ(navigator->top()->content()->findChild<EchoCodexPage*>(), &page) << "the picker closed";
    EXPECT_TRUE(pollOf(*engine).loadout[2].trait.has_value()) << "the zarniked slot holds a species now";
    // Equal polls show that the page refreshed after the direct assignment.
    EXPECT_EQ(page.poll(), pollOf(*engine));
    EXPECT_EQ(m_changed, 3);
    EXPECT_TRUE(m_notices.empty()) << "no step failed";
}

}  // namespace
