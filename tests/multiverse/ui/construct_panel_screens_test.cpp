// The construct host panel in its place over the world at a wide window, at 1280 x 800 seen at 200 % (640 x 400),
// at the window the app opens on that screen (560 x 320) and at a narrow one: nothing reaches past the window's
// right edge, and no control past the list's scroll bar. The suite runs at 100 % and once more at 200 %, where
// Qt scales the fonts and icons as a user's screen does. With ZZ_SHOT_DIR set, each screen is also saved as a
// picture.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/construct_panel_rules.h"
#include "multiverse/planet_dock_rules.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/construct_view_tile.h"
#include "multiverse/world_top_chrome_rules.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/widget_shot.h"
#include "widgets/app_switch.h"

namespace {

class ConstructPanelScreensTest : public ::testing::TestWithParam<QSize> {
protected:
    AppLookForScreens m_look;

    void SetUp() override {
        standin::reset();
        engine = KessalEngine::create();
        ASSERT_EQ(engine->init(64, 48, 1.0), 0);
        ASSERT_EQ(engine->loadMultiverse(), 0);
        window.resize(GetParam());
    }
    void TearDown() override {
        delete scope;
        engine->destroy();
    }

    // The panel where the world places it: under the top bar, above the dock.
    ConstructPlanetPanel& place() {
        panel = new ConstructPlanetPanel({.onClose = [] {}, .onHostingChanged = [](bool) {}});
        scope = new KessalEngineScope(engine, panel, &window);
        const int bottom = PlanetDockMetrics::forWidth(GetParam().width()).reserveHeight(0);
        scope->setGeometry(construct_panel::placement(window.size(), topChromeOverlayTop(0, false), bottom));
        window.show();
        settle();
        return *panel;
    }
    static void settle() {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    void look(const QString& name) {
        settle();
        EXPECT_EQ(widgetsPastRightEdge(window), QStringList()) << name.toStdString();
        // The panel's list scrolls only up and down: every control in it stands whole left of its scroll bar.
        auto* list = panel->findChild<QScrollArea*>();
        ASSERT_NE(list, nullptr);
        const QScrollBar* bar = list->verticalScrollBar();
        const int right = bar->isVisible() ? bar->mapTo(&window, QPoint(0, 0)).x()
                                           : list->viewport()->mapTo(&window, QPoint(list->viewport()->width(), 0)).x();
        for (QAbstractButton* control : list->widget()->findChildren<QAbstractButton*>()) {
            if (control->isVisibleTo(&window)) {
                const int end = control->mapTo(&window, QPoint(control->width(), 0)).x();
                EXPECT_LE(end, right) << name.toStdString() << ": " << control->objectName().toStdString();
            }
        }
        saveWidgetShot(window, "construct_" + name + "_" + QString::number(GetParam().width()) + "x" +
                                   QString::number(GetParam().height()) + "_at_" +
                                   QString::number(qRound(window.devicePixelRatioF() * 100)));
    }

    std::shared_ptr<KessalEngine> engine;
    WorldSkyBackdrop window;
    KessalEngineScope* scope = nullptr;
    ConstructPlanetPanel* panel = nullptr;
};

TEST_P(ConstructPanelScreensTest, ThePanelFitsTheWindowOffHostingAndAway) {
    ASSERT_EQ(standin::control(R"({"fail": {"KessalConstructHostStart": -1}})"), 0);
    place();
    panel->findChild<AppSwitch*>("hostSwitch")->click();
    look("failed");
    EXPECT_FALSE(panel->status().running);

    ASSERT_EQ(standin::control(R"({"fail": {"KessalConstructHostStart": null}})"), 0);
    panel->findChild<QToolButton*>("plus")->click();
    panel->findChild<AppSwitch*>("hostSwitch")->click();
    settle();
    panel->findChild<ConstructViewTile*>("walkTile")->click();
    look("hosting");
    EXPECT_TRUE(panel->status().running);

    ASSERT_EQ(standin::control(R"({"reply": {"KessalConstructStatusJSON":)"
                               R"( "{\"running\":true,\"at_home\":false,\"players\":3,\"active_slot\":1}"}})"),
              0);
    panel->findChild<QToolButton*>("plus")->click();
    look("away");
    EXPECT_FALSE(panel->status().atHome);
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, ConstructPanelScreensTest,
                         ::testing::Values(QSize(1280, 760), QSize(640, 400), QSize(560, 320), QSize(440, 760)));

}  // namespace
