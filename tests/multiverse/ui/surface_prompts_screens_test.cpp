// The surface prompts, the patch scene's bar and the build picker at a wide and a narrow window: nothing reaches
// past the window's right edge. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

#include "app/dev_tools_store.h"
#include "base/app_palette.h"
#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/orbit_auto_spin_button.h"
#include "multiverse/ui/patch_build_panel.h"
#include "multiverse/ui/patch_build_picker_sheet.h"
#include "multiverse/ui/patch_enter_button.h"
#include "multiverse/ui/patch_scene_chrome.h"
#include "multiverse/ui/planet_claim_panel.h"
#include "multiverse/ui/transit_tower_panel.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

// Both reserves are handed to the placement functions in place of a measured height, as neither a
// dock nor a top bar is built here.
constexpr int kPromptShotsDockReserve = 64;
constexpr int kPromptShotsTopReserve = 52;

// A stand-in for the planet's surface seen from the player's view.
class PromptShotsBackdrop final : public QWidget {
protected:
    // The ellipse and the gradient are set in fractions of the size, so the backdrop fills the
    // wide and the narrow window alike.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(0x0c, 0x16, 0x2c));
        ground.setColorAt(0.45, QColor(0x1d, 0x4a, 0x52));
        ground.setColorAt(1, QColor(0x0a, 0x22, 0x1c));
        painter.fillRect(rect(), ground);
        painter.setPen(QPen(QColor(0xe8, 0xb8, 0x4a), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(width() * 0.5, height() * 0.62), width() * 0.18, height() * 0.08);
    }
};

class SurfacePromptsScreensTest : public ::testing::TestWithParam<int> {
protected:
    // Declared before window, so it is set up before any widget exists and is taken down after the
    // last one has gone.
    AppLookForScreens m_look;

    void SetUp() override {
        // Keeps the frame rate overlay out of the saved pictures.
        DevToolsStore::instance().setShowFpsOverlay(false);
        window.resize(GetParam(), 760);
    }
    void TearDown() override {}

    // The events are run first so that the layouts have their final sizes when the edges are
    // measured. A failure does not stop the test, so the picture is still saved and the later
    // screens are still checked. The width in the name keeps the two runs apart, as in
    // surface_claim_1280.
    void look(const QString& name) {
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(widgetsPastRightEdge(window), QStringList()) << name.toStdString();
        saveWidgetShot(window, "surface_" + name + "_" + QString::number(GetParam()));
    }
    // The widget where the world places it, the other prompts hidden.
    void placeAlone(QWidget* widget, const QRect& where) {
        // Direct children alone are hidden, so the parts inside a prompt keep their own
        // visibility. This also clears away the extra widgets, such as the Enter button, left from
        // the screen before.
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->hide();
        }
        // The window becomes the owner and will delete the widget. setParent() also hides a
        // widget, so show() has to come after it.
        widget->setParent(&window);
        widget->setGeometry(where);
        widget->show();
    }
    // The size hint is read here, so a prompt must have its state and texts before it is placed.
    void placePrompt(QWidget* prompt) {
        placeAlone(prompt, surfacePromptGeometry(window.size(), kPromptShotsDockReserve, prompt->sizeHint()));
    }

    PromptShotsBackdrop window;
};

TEST_P(SurfacePromptsScreensTest, ThePromptsBarAndPickerFitTheWindow) {
    auto* claim = new PlanetClaimPanel([] {}, [] {});
    claim->setState({.cellX = 3, .cellY = -1, .cellZ = 12, .biome = 4});
    placePrompt(claim);
    auto* enter = new PatchEnterButton([] {});
    enter->setSceneTitle("Jenga Tower");
    // Added after placePrompt(), which would have hidden it along with the window's other
    // children; this way both widgets are in one picture.
    enter->setParent(&window);
    enter->setGeometry(patchEnterGeometry(window.size(), kPromptShotsTopReserve, enter->sizeHint()));
    enter->show();
    look("claim");

    auto* build = new PatchBuildPanel([] {}, [] {});
    build->setPatchIndex(2);
    placePrompt(build);
    look("build");

    auto* tower = new TransitTowerPanel([] {}, [] {});
    tower->setState({.destX = 4, .destY = 0, .destZ = -2, .destBiome = 1});
    placePrompt(tower);
    auto* spin = new OrbitAutoSpinButton([](bool) {});
    spin->setParent(&window);
    spin->setGeometry(orbitAutoSpinGeometry(kPromptShotsTopReserve, spin->sizeHint()));
    spin->show();
    look("tower");

    spin->setAutoSpin(false);
    auto* chrome = new PatchSceneChrome({});
    // The title is too long for the 440 window, so the bar has to shorten or clip it and not grow
    // past the right edge.
    chrome->setState({.sceneTitle = "Playground (possess Player) with a long name that does not fit", .playing = true});
    auto* hud = new QLabel("surface HUD");
    hud->setAlignment(Qt::AlignCenter);
    hud->setStyleSheet("background: rgba(0, 0, 0, 120); color: white;");
    hud->setFixedHeight(96);
    chrome->setBottomHud(hud);
    placeAlone(chrome, window.rect());
    look("patch_scene");

    auto* picker = new PatchBuildPickerSheet(buildSceneGalleryCatalog());
    // The object name ties the style rule to the picker itself; a bare background rule would pass
    // down to the widgets inside it. WA_StyledBackground is what makes a plain QWidget subclass
    // paint such a background.
    picker->setObjectName("pickerShot");
    picker->setAttribute(Qt::WA_StyledBackground);
    picker->setStyleSheet(QString("QWidget#pickerShot { background: %1; }")
                              .arg(AppColors::css(QColor::fromRgba(AppColors::kSheetBackground))));
    // 0.72 × 760 is 547.2, cut to 547, so the sheet starts at 760 − 547 = 213 and ends at the
    // bottom edge.
    const int height = static_cast<int>(window.height() * 0.72);
    placeAlone(picker, QRect(0, window.height() - height, window.width(), height));
    look("picker");
}

// The whole test runs once per width, each time with a fresh window.
INSTANTIATE_TEST_SUITE_P(WideAndNarrow, SurfacePromptsScreensTest, ::testing::Values(1280, 440));

}  // namespace
