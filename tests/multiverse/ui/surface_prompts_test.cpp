// The prompts over a planet's surface, the patch scene's bar, the auto-spin pill and the build picker: what they
// say and what each of their buttons calls.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "base/when_finished.h"
#include "multiverse/ui/orbit_auto_spin_button.h"
#include "multiverse/ui/patch_build_panel.h"
#include "multiverse/ui/patch_build_picker_sheet.h"
#include "multiverse/ui/patch_enter_button.h"
#include "multiverse/ui/patch_scene_chrome.h"
#include "multiverse/ui/planet_claim_panel.h"
#include "multiverse/ui/transit_tower_panel.h"
#include "multiverse/ui/world_bar_button.h"
#include "multiverse/world_palette.h"
#include "world_sheets_window.h"

namespace {

// The cards are never shown on screen, so isVisible() would be false for every label.
// isVisibleTo() asks whether a label would show if the card did, which leaves out rows the card
// has hidden. The order is that of the child widgets, and callers compare it.
QStringList promptTexts(QWidget& card) {
    QStringList texts;
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(&card)) {
            texts << label->text();
        }
    }
    return texts;
}

// Clicks the card's button: "close" (the header's cross), "dismiss" or "confirm".
void promptTap(QWidget& card, const char* button) {
    // A failed ASSERT leaves this helper alone and the caller goes on, so a missing button also
    // shows up as a gap in the caller's log.
    QAbstractButton* found = card.findChild<QAbstractButton*>(button);
    ASSERT_NE(found, nullptr) << button;
    found->click();
}

TEST(SurfacePrompts, TheCardsSayWhatTheyOfferAndCallBack) {
    // Declared before the cards because their callbacks write to it by reference.
    QStringList log;
    PlanetClaimPanel claim([&] { log << "claim"; }, [&] { log << "not now"; });
    // Biome 9 has no name and reads "Unknown", while 1 reads "Lava" and 6 "Organic".
    claim.setState({.cellX = 3, .cellY = -1, .cellZ = 0, .biome = 9});
    TransitTowerPanel tower([&] { log << "travel"; }, [&] { log << "stay"; });
    tower.setState({.destX = 4, .destY = 0, .destZ = -2, .destBiome = 1});
    PatchBuildPanel build([&] { log << "build"; }, [&] { log << "not now"; });
    build.setPatchIndex(0);
    struct Case {
        PlanetPromptCard* card;
        QStringList texts;
        QString confirm;
        QString dismiss;
        QStringList taps;  // close, dismiss, confirm
    };
    // The header's cross and the dismiss button run the same callback, so each list of taps begins
    // with one entry twice.
    const Case cases[] = {
        {&claim,
         {"Unclaimed planet", "Would you like to claim this planet?", "Coordinates", "(3, -1, 0)", "Planet type",
          "Unknown"},
         "Claim planet",
         "Not now",
         {"not now", "not now", "claim"}},
        {&tower,
         {"Transit tower", "Travel to the neighboring planet?", "Coordinates", "(4, 0, -2)", "Planet type", "Lava"},
         "Travel",
         "Stay",
         {"stay", "stay", "travel"}},
        {&build,
         {"Patch site", "Would you like to build something here?", "Land-mass patch #0"},
         "Build",
         "Not now",
         {"not now", "not now", "build"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front().toStdString());
        EXPECT_EQ(promptTexts(*c.card), c.texts);
        EXPECT_EQ(c.card->findChild<QPushButton*>("confirm")->text(), c.confirm);
        EXPECT_EQ(c.card->findChild<QPushButton*>("dismiss")->text(), c.dismiss);
        EXPECT_LE(c.card->sizeHint().width(), 300);
        // The three cards share one log, so it is emptied before each card's taps.
        log.clear();
        promptTap(*c.card, "close");
        promptTap(*c.card, "dismiss");
        promptTap(*c.card, "confirm");
        EXPECT_EQ(log, c.taps);
    }
    // Zero is a real patch and is shown as #0 above; a negative index means there is none, and the
    // line disappears.
    build.setPatchIndex(-1);
    EXPECT_EQ(promptTexts(build), QStringList({"Patch site", "Would you like to build something here?"}))
        << "no patch index, no patch line";
    claim.setState({.cellX = 0, .cellY = 0, .cellZ = 0, .biome = 6});
    EXPECT_TRUE(promptTexts(claim).contains("Organic"));
}

TEST(SurfacePrompts, ThePillsShowTheirTextAndAskForTheirAction) {
    int entered = 0;
    // Without a scene title the pill has to stand on its own word, so there is no trailing space
    // after "Enter".
    PatchEnterButton enter([&] { ++entered; });
    EXPECT_EQ(enter.text(), "Enter");
    enter.setSceneTitle("Jenga Tower");
    EXPECT_EQ(enter.text(), "Enter Jenga Tower");
    enter.click();
    EXPECT_EQ(entered, 1);

    std::vector<bool> asked;
    // A new pill shows the spin as on, so the first tap asks for false. setAutoSpin(false) then
    // plays the owner's part by feeding the new state back, and the second tap asks for true. The
    // ink is cyan while the spin is on.
    OrbitAutoSpinButton spin([&](bool on) { asked.push_back(on); });
    EXPECT_EQ(spin.text(), "Auto spin");
    EXPECT_EQ(spin.ink(), QColor::fromRgba(AppColors::kWorldCyan));
    spin.click();
    spin.setAutoSpin(false);
    EXPECT_EQ(spin.text(), "Manual");
    EXPECT_NE(spin.ink(), QColor::fromRgba(AppColors::kWorldCyan));
    spin.click();
    EXPECT_EQ(asked, (std::vector<bool>{false, true})) << "a tap asks for the opposite of what it shows";
}

TEST(SurfacePrompts, ThePatchSceneBarSwapsPlayAndPauseAndLeavesTheSceneToTheViewport) {
    QStringList log;
    PatchSceneChrome chrome({.onBack = [&] { log << "back"; },
                             .onPlay = [&] { log << "play"; },
                             .onPause = [&] { log << "pause"; },
                             .onRestart = [&] { log << "restart"; }});
    chrome.resize(800, 600);
    auto* hud = new QLabel("hud");
    hud->setFixedHeight(120);
    chrome.setBottomHud(hud);
    // isVisible() is true only when the parents are shown as well, so the bar has to be on screen
    // before its buttons are checked. Showing it also lays out the HUD.
    chrome.show();
    EXPECT_EQ(chrome.title(), "Scene");
    const auto button = [&](const char* name) { return chrome.findChild<WorldBarButton*>(name); };
    EXPECT_EQ(button("patchBack")->toolTip(), "Back to planet");
    EXPECT_EQ(button("patchRestart")->toolTip(), "Restart");
    EXPECT_TRUE(button("patchPlay")->isVisible());
    EXPECT_FALSE(button("patchPause")->isVisible());
    EXPECT_EQ(button("patchPlay")->toolTip(), "Play");

    chrome.setState({.sceneTitle = "Jenga Tower", .playing = true});
    EXPECT_EQ(chrome.title(), "Jenga Tower");
    EXPECT_FALSE(button("patchPlay")->isVisible());
    EXPECT_TRUE(button("patchPause")->isVisible());
    EXPECT_EQ(button("patchPause")->toolTip(), "Pause");
    // Play is hidden while the scene runs and is left out here; it gets its click below, once the
    // state says the scene is paused.
    for (const char* name : {"patchBack", "patchPause", "patchRestart"}) {
        button(name)->click();
    }
    chrome.setState({.sceneTitle = "Jenga Tower", .playing = false});
    button("patchPlay")->click();
    EXPECT_EQ(log, QStringList({"back", "pause", "restart", "play"}));

    // The HUD keeps its fixed height of 120 and takes the full width: 600 − 120 = 480.
    EXPECT_EQ(hud->geometry(), QRect(0, 480, 800, 120)) << "along the bottom edge";
    // The mask is the top bar and the HUD together. A height of 550 lies within the HUD's 480 to
    // 600, while 300 lies between the two, where a press has to reach the scene.
    EXPECT_TRUE(chrome.mask().contains(QPoint(400, 10))) << "the top bar takes input";
    EXPECT_TRUE(chrome.mask().contains(QPoint(400, 550))) << "the HUD takes input";
    EXPECT_FALSE(chrome.mask().contains(QPoint(400, 300))) << "the scene between them is the viewport's";
}

class PatchBuildPickerTest : public WorldSheetsTest {};

TEST_F(PatchBuildPickerTest, ASearchNarrowsTheBuildableScenesAndATapClosesWithOne) {
    // The outer optional says whether the future has finished and the inner one whether a scene
    // was chosen, so "still open" and "closed without a choice" stay apart.
    std::optional<std::optional<SceneCatalogEntry>> result;
    whenFinished(showPatchBuildPickerSheet(home, buildSceneGalleryCatalog()), home,
                 [&](const QFuture<std::optional<SceneCatalogEntry>>& done) { result = done.result(); });
    settle();
    auto* sheet = top<PatchBuildPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("title")->text(), "Choose a scene to build");
    EXPECT_EQ(sheet->searchField()->placeholderText(), QString::fromUtf8("Search gallery…"));
    // The number follows the built-in catalog, so adding or removing a buildable scene changes it
    // here and after the search is cleared.
    EXPECT_EQ(sheet->shownTitles().size(), 26) << "no Go demos, no planned generators";
    EXPECT_FALSE(sheet->shownTitles().contains("Planet Stress (Go)"));

    QLabel* empty = sheet->findChild<QLabel*>("empty");
    // Typed in capitals to show that the search ignores case. The list narrows with the field's
    // text, with no Enter key or button needed.
    QTest::keyClicks(sheet->searchField(), "RAGDOLL");
    EXPECT_EQ(sheet->shownTitles(), QStringList({"Ragdoll Flail", "Ragdoll Sphere Joints", "Ragdoll Hinges",
                                                 "Ragdoll Motors", "Ragdoll Falldown"}));
    // The empty note has to follow the result count: hidden with five matches, shown with none.
    EXPECT_FALSE(empty->isVisibleTo(sheet));
    sheet->searchField()->setText("no such scene");
    EXPECT_TRUE(sheet->shownTitles().isEmpty());
    EXPECT_TRUE(empty->isVisibleTo(sheet));
    EXPECT_EQ(empty->text(), "No JSON scenes match your search");
    sheet->searchField()->clear();
    EXPECT_EQ(sheet->shownTitles().size(), 26);
    sheet->searchField()->setText("tower");
    ASSERT_EQ(sheet->shownTitles(), QStringList({"Jenga Tower", "Simple Tower"}));

    auto rows = sheet->findChildren<QAbstractButton*>();
    // The search field can hold a button of its own, such as the one that clears it. That is a
    // QAbstractButton too and would be counted as a row.
    rows.removeIf([&](QAbstractButton* row) { return row->parentWidget() == sheet->searchField(); });
    ASSERT_EQ(rows.size(), 2);
    // The rows stand in the order of the shown titles, so index 1 is "Simple Tower".
    QTest::mouseClick(rows[1], Qt::LeftButton);
    settle();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    // The id belongs to the catalog entry, so it shows that the row in the narrowed list was
    // matched to its own scene and not to the second one of the full list.
    EXPECT_EQ((*result)->id, "embedded-19");
    EXPECT_EQ((*result)->title, "Simple Tower");
    // Depth 1 is the home page alone, so the tap has closed the sheet as well as given the answer.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(PatchBuildPickerTest, ClosingWithoutAChoiceGivesNone) {
    std::optional<std::optional<SceneCatalogEntry>> result;
    whenFinished(showPatchBuildPickerSheet(home, buildSceneGalleryCatalog()), home,
                 [&](const QFuture<std::optional<SceneCatalogEntry>>& done) { result = done.result(); });
    settle();
    ASSERT_NE(top<PatchBuildPickerSheet>(), nullptr);
    // Popping the route bypasses the sheet's rows, as a back gesture would.
    navigator->pop();
    settle();
    // The future has to finish even without a choice, or whoever waits for it would never go on.
    // Stopping here also keeps the next line from reading an empty outer optional.
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
}

}  // namespace
