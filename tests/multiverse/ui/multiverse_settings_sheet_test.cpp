/*
 * Drives the planet view settings sheet through its own controls and checks what a row shows, what
 * is sent to the engine and what is written to the save file. The fixture opens the sheet on the
 * navigator and lets events settle, then the tests find controls by accessible or object name and
 * read the engine calls back from a call log. Stored settings must be written before the sheet is
 * opened, because it shows what it loaded. A slider changes its text while held, but sends its
 * value only on release.
 */
#include "multiverse/ui/multiverse_settings_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <nlohmann/json.hpp>

#include "app/ui/zozizadivo_audio_toggle.h"
#include "multiverse/planet_view_store.h"
#include "multiverse/ui/dev_tools_sheet.h"
#include "support/call_log_reading.h"
#include "support/window_wheel.h"
#include "world_sheets_window.h"

namespace {

const char* kSettingsSheetFile = "planet_view.json";

class MultiverseSettingsSheetTest : public WorldSheetsTest {
protected:
    // Without actions the sheet opens with its developer tools button disabled. The returned
    // reference is to the sheet on top of the navigator, so it must not be used once that sheet
    // has closed.
    MultiverseSettingsSheet& open(std::optional<MultiverseDevToolsActions> actions = std::nullopt) {
        showMultiverseSettingsSheet(home, std::move(actions), engine);
        settle();
        MultiverseSettingsSheet* sheet = top<MultiverseSettingsSheet>();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // The slider and value text of a row, by the row's title.
    static QSlider* slider(MultiverseSettingsSheet& sheet, const QString& title) {
        for (QSlider* control : sheet.findChildren<QSlider*>()) {
            if (control->accessibleName() == title) {
                return control;
            }
        }
        ADD_FAILURE() << "no slider " << title.toStdString();
        return nullptr;
    }
    // The search starts at the slider's parent, so each row needs a parent widget of its own
    // holding one label named "value".
    static QString valueText(QSlider* control) { return control->parentWidget()->findChild<QLabel*>("value")->text(); }
    // A drag of the slider's thumb to the step, let go there.
    static void drag(QSlider* control, int step) {
        // Marking the slider as down and then up produces the press and release signals of a real
        // drag, which a plain setValue would not. The step is a slider position, not the setting's
        // value: step 1 of the detail row, for example, means 450.
        control->setSliderDown(true);
        control->setSliderPosition(step);
        control->setSliderDown(false);
    }
    static std::string sentStreamMax() { return standin::lastArgs("KessalMultiverseSetStreamMax").at(1); }
};

TEST_F(MultiverseSettingsSheetTest, AStoredCapBeyondTheSliderIsShownWholeAndSentUntilADragReplacesIt) {
    // The file names only two of the six fields. The others take their defaults, which the saved
    // file at the end of the test shows.
    TempSaveFolder::writeText(folder.path(kSettingsSheetFile), R"({"stream_max":1500,"detail_distance":200})");
    MultiverseSettingsSheet& sheet = open();
    QSlider* cap = slider(sheet, "Visible worlds cap");
    EXPECT_EQ(valueText(cap), "1500");
    // The text comes from the stored 1500 while the thumb is held at the slider's maximum, so the
    // two disagree until the user drags.
    EXPECT_EQ(cap->value(), cap->maximum()) << "the thumb sits at the right end";
    QSlider* detail = slider(sheet, "Full detail distance");
    EXPECT_EQ(valueText(detail), "200");
    EXPECT_EQ(detail->value(), 0);

    // One toggle sends the other settings as well. A cap worked out again from the thumb would
    // arrive here as the slider's highest value instead of 1500.
    topChild<ZoziZadivoAudioToggle>("backgroundPlanets")->click();
    EXPECT_EQ(sentStreamMax(), "1500") << "a change elsewhere sends the stored cap unchanged";
    EXPECT_EQ(standin::lastArgs("KessalMultiverseSetDetailDistance").at(1), standin::real(200));
    EXPECT_EQ(standin::lastArgs("KessalMultiverseSetBackgroundPlanetsVisible").at(1), "0");

    // The thumb is held down across the next checks to separate the two stages: step 50 changes
    // the text to 509 at once, while the last value sent is still 1500 until the release.
    cap->setSliderDown(true);
    cap->setSliderPosition(50);
    EXPECT_EQ(valueText(cap), "509") << "the text follows the drag";
    EXPECT_EQ(sentStreamMax(), "1500") << "nothing is sent during the drag";
    cap->setSliderDown(false);
    EXPECT_EQ(sentStreamMax(), "509");
    // Both sides are parsed, so key order and spacing do not matter here. Fields absent from the
    // starting file are now written out with their defaults.
    EXPECT_EQ(nlohmann::json::parse(TempSaveFolder::readText(folder.path(kSettingsSheetFile)).toStdString()),
              nlohmann::json::parse(R"({"stream_max":509,"draw_distance":12000.0,"max_orbit_distance":12000.0,)"
                                    R"("detail_distance":200.0,"show_background_planets":false,)"
                                    R"("player_orb_detail":3})"));
}

TEST_F(MultiverseSettingsSheetTest, EverySliderSendsItsFieldWhenLetGoAndTheOrbShowsItsLevelName) {
    MultiverseSettingsSheet& sheet = open();
    struct Case {
        const char* title;
        int step;
        const char* text;
        const char* exportName;
        std::string sent;
    };
    // The text may be rounded while the sent value is exact: step 0 of "Max zoom out" reads "1k"
    // but sends 800. The orb's level goes out as a whole number, and through a construct export
    // rather than a multiverse one.
    const Case cases[] = {
        {"Draw distance", 76, "80k", "KessalMultiverseSetDrawDistance", standin::real(80000)},
        {"Max zoom out", 0, "1k", "KessalMultiverseSetMaxOrbitDistance", standin::real(800)},
        {"Full detail distance", 1, "450", "KessalMultiverseSetDetailDistance", standin::real(450)},
        {"Player orb detail", 1, "Transparent", "KessalConstructSetPlayerOrbDetail", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QSlider* control = slider(sheet, c.title);
        drag(control, c.step);
        EXPECT_EQ(valueText(control), c.text);
        EXPECT_EQ(standin::lastArgs(c.exportName).at(1), c.sent);
    }
    // The cap and the background switch were not touched, so they keep their defaults of 48 and
    // true beside the four dragged values.
    EXPECT_EQ(sheet.view(), (PlanetViewSettings{48, 80000, 800, 450, true, 1}));
    // A separate store stands in for the next start of the app, so the values it loads must have
    // been saved and not just held by the sheet.
    PlanetViewStore nextRun;
    EXPECT_EQ(nextRun.load(), sheet.view());
}

// Wheels turned through the window over a slider: one without the focus keeps its value and the sheet scrolls
// (down from the top, up from the end); once the slider has the focus it takes the wheel.
TEST_F(MultiverseSettingsSheetTest, AWheelScrollsTheSheetAndMovesOnlyAFocusedSlider) {
    // The window is made short before the sheet opens so that the content overflows. Otherwise the
    // scroll bar would have no range and the wheel checks could prove nothing.
    host.resize(440, 500);
    MultiverseSettingsSheet& sheet = open();
    settle();
    auto* area = sheet.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the sheet scrolls at this height";
    const QByteArray fileBefore = TempSaveFolder::readText(folder.path(kSettingsSheetFile));
    // The slider whose middle lies in the sheet's view.
    const auto sliderInView = [&]() -> QSlider* {
        // Each slider's centre is mapped into the viewport, because scrolling moves the content
        // beneath it. The answer holds only for the current scroll position, so callers ask again
        // after moving the bar.
        for (QSlider* control : sheet.findChildren<QSlider*>()) {
            const QPoint middle = control->mapTo(area->viewport(), control->rect().center());
            if (control->isVisible() && area->viewport()->rect().contains(middle)) {
                return control;
            }
        }
        return nullptr;
    };
    const auto turnWheelOver = [this](QSlider* control, int notches) {
        wheelOver(control, notches);
        settle();
    };

    struct Case {
        const char* name;
        int from;
        int notches;
    };
    // Each turn leads away from the end it starts at: -1 notch from the top and +1 from the
    // bottom. A turn the other way would leave the bar still even if the wheel reached it.
    for (const Case& c : {Case{"down from the top", 0, -1}, Case{"up from the end", bar->maximum(), 1}}) {
        SCOPED_TRACE(c.name);
        bar->setValue(c.from);
        settle();
        QSlider* control = sliderInView();
        ASSERT_NE(control, nullptr);
        ASSERT_FALSE(control->hasFocus());
        const int step = control->value();
        turnWheelOver(control, c.notches);
        EXPECT_EQ(control->value(), step) << "a slider without the focus keeps its value";
        EXPECT_NE(bar->value(), c.from) << "the sheet scrolled";
    }
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kSettingsSheetFile)), fileBefore) << "nothing saved";

    QSlider* focused = sliderInView();
    ASSERT_NE(focused, nullptr);
    focused->setFocus(Qt::TabFocusReason);
    settle();
    // Both readings are taken after the focus change has settled, so that whatever focusing sets
    // off is not mistaken for an effect of the wheel.
    const int step = focused->value();
    const int scrolled = bar->value();
    // The direction is picked so that the slider has room to move: down by one notch in general,
    // but up if it already stands at its minimum.
    turnWheelOver(focused, focused->value() > focused->minimum() ? -1 : 1);
    EXPECT_NE(focused->value(), step) << "the focused slider takes the wheel";
    EXPECT_EQ(bar->value(), scrolled) << "and the sheet stays";
}

TEST_F(MultiverseSettingsSheetTest, ResetWritesTheDefaultsLineOnlyWhenConfirmed) {
    // The text is spelled exactly as it must still stand after a cancelled reset, since the file
    // is compared byte for byte.
    const QByteArray stored =
        R"({"stream_max":300,"draw_distance":30000.0,"max_orbit_distance":900.0,"detail_distance":2000.0,)"
        R"("show_background_planets":false,"player_orb_detail":1})";
    TempSaveFolder::writeText(folder.path(kSettingsSheetFile), stored);
    MultiverseSettingsSheet& sheet = open();
    const PlanetViewSettings loaded = sheet.view();

    // The dialog can be left by its Cancel button or without any answer. The second case pops the
    // route directly, and both must leave the view and the file unchanged.
    for (const char* answer : {"Cancel", "scrim"}) {
        SCOPED_TRACE(answer);
        topChild<QPushButton>("reset")->click();
        settle();
        ASSERT_EQ(navigator->top()->kind(), RouteKind::Dialog);
        if (QString(answer) == "scrim") {
            navigator->pop();
            settle();
        } else {
            chooseInDialog(answer);
        }
        EXPECT_EQ(sheet.view(), loaded);
        EXPECT_EQ(TempSaveFolder::readText(folder.path(kSettingsSheetFile)), stored);
    }

    topChild<QPushButton>("reset")->click();
    settle();
    chooseInDialog("Reset");
    EXPECT_EQ(sheet.view(), PlanetViewSettings::defaults());
    EXPECT_EQ(sentStreamMax(), "48");
    EXPECT_EQ(slider(sheet, "Visible worlds cap")->value(), 4);
    // Unlike the parsed comparison in the first test, this one fixes the exact text, including the
    // key order and the ".0" on distances.
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kSettingsSheetFile)),
              R"({"stream_max":48,"draw_distance":12000.0,"max_orbit_distance":12000.0,"detail_distance":950.0,)"
              R"("show_background_planets":true,"player_orb_detail":3})");
}

TEST_F(MultiverseSettingsSheetTest, TheDeveloperToolsButtonNeedsTheWorldsActionsAndSwapsTheSheets) {
    open();
    EXPECT_FALSE(topChild<QPushButton>("devTools")->isEnabled()) << "opened without developer actions";
    // The first sheet is closed before the second opens, because the depth check at the end counts
    // on its being gone.
    navigator->pop();
    settle();

    open(MultiverseDevToolsActions{[] { return QtFuture::makeReadyFuture(); }});
    QPushButton* devTools = topChild<QPushButton>("devTools");
    ASSERT_TRUE(devTools->isEnabled());
    devTools->click();
    settle();
    // A settings sheet left underneath the developer tools would make the stack one deeper than 2.
    EXPECT_EQ(navigator->depth(), 2) << "the settings sheet closed";
    EXPECT_NE(top<DevToolsSheet>(), nullptr);
}

}  // namespace
