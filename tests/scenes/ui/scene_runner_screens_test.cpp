// The scene runner reached as a user does (the gallery, a click on a scene's tile), in the window the app opens on
// a 1280 x 800 screen at this process's scale (560 x 320 at 200 %) and in that window narrowed to 440 px: the pad
// stands whole in the window over its hint, and over the whole bottom panel, but for the pad's buttons and the
// hint's words, the scene shows through with most of its light. With ZZ_SHOT_DIR set, each screen is also saved
// as a picture.

#include <algorithm>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/ui/zozizadivo_app.h"
#include "app/window_fit.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/ui/engine_viewport.h"
#include "scene_ui_window.h"
#include "scenes/scene_control_pad_keys.h"
#include "scenes/ui/scene_control_pad.h"
#include "scenes/ui/scene_gallery_page.h"
#include "scenes/ui/scene_gallery_tile.h"
#include "scenes/ui/scene_runner_bottom_panel.h"
#include "scenes/ui/scene_runner_page.h"
#include "scenes/ui/scene_view.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "widgets/app_dialog.h"

namespace {

// Where the scene keeps less than this share of its own light, the chrome over it hides it.
constexpr double kSceneLightKept = 0.6;
// Scene pixels darker than this are left out: on near black the share says nothing.
constexpr int kLitScene = 48;

class SceneRunnerScreensTest : public SceneUiTest {
protected:
    void TearDown() override {
        SceneUiTest::TearDown();
        kessal_primary_viewport::clearIf(kessal_primary_viewport::get().get());
    }

    // The gallery, then a click through the window on the first scene that can be opened and is in view.
    SceneRunnerPage* runFromTheGallery() {
        auto* gallery = new SceneGalleryPage;
        navigator->push(RouteKind::Page, gallery, AppNavigator::Transition::None, "sceneGallery");
        settle();
        for (SceneGalleryTile* tile : gallery->findChildren<SceneGalleryTile*>()) {
            const QPoint centre = tile->rect().center();
            if (tile->entry().available && tile->visibleRegion().contains(centre)) {
                const QPoint at = tile->mapTo(&host, centre);
                QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, at);
                break;
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return top<SceneRunnerPage>() != nullptr; }, kWaitMs));
        return top<SceneRunnerPage>();
    }

    void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

// The share of the light of `scene` that `shown` keeps, channel by channel, over the area; pixels of the scene
// that are too dark to tell are skipped.
struct LightKept {
    double least = 1.0;
    QPoint where;
};

LightKept lightKept(const QImage& shown, const QImage& scene, const QRect& area, const QRegion& skipped) {
    LightKept kept;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (skipped.contains(QPoint(x, y))) {
                continue;
            }
            const QRgb own = scene.pixel(x, y);
            const QRgb seen = shown.pixel(x, y);
            const int lit = std::max({qRed(own), qGreen(own), qBlue(own)});
            if (lit < kLitScene) {
                continue;
            }
            const int channel = lit == qRed(own) ? qRed(seen) : lit == qGreen(own) ? qGreen(seen) : qBlue(seen);
            const double share = static_cast<double>(channel) / lit;
            if (share < kept.least) {
                kept = {share, QPoint(x, y)};
            }
        }
    }
    return kept;
}

TEST_F(SceneRunnerScreensTest, ThePadLeavesTheSceneInView) {
    const AppLookForScreens look;
    const double ratio = host.devicePixelRatioF();
    const QRect screen(QPoint(0, 0), (QSizeF(1280, 800) / ratio).toSize());
    const QSize window = fitWindowToScreen(ZoziZadivoApp::kPreferredSize, screen, ZoziZadivoApp::kScreenMargin).size();
    host.resize(window);
    SceneRunnerPage* page = runFromTheGallery();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->isReady() && page->view().viewport().hasFrame(); }, kWaitMs))
        << page->view().viewport().status().toStdString();

    for (const QSize size : {window, QSize(440, window.height())}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << " at " << ratio * 100 << " %");
        host.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->size() == size; }, kWaitMs));
        // Frames at the new size.
        int frames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&page->view().viewport(), &EngineViewport::frameShown, [&frames] { ++frames; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 2; }, kWaitMs));
        QObject::disconnect(counting);

        auto* pad = page->findChild<SceneControlPad*>();
        ASSERT_NE(pad, nullptr);
        SceneRunnerBottomPanel& panel = page->bottomPanel();
        const QRect panelBox(panel.mapTo(page, QPoint(0, 0)), panel.size());
        const QRect hint = panelBox.adjusted(0, panelBox.height() - SceneRunnerBottomPanel::kHintHeight, 0, 0);
        QRegion buttons;
        for (std::size_t button = 0; button < kScenePadButtons.size(); ++button) {
            const QRect square = pad->buttonRect(button).translated(pad->mapTo(page, QPoint(0, 0)));
            EXPECT_TRUE(page->rect().contains(square)) << kScenePadButtons[button].label;
            EXPECT_LE(square.bottom(), hint.top()) << kScenePadButtons[button].label << " over the hint";
            buttons += square;
        }
        EXPECT_TRUE(page->rect().contains(panelBox));

        // The page as shown, then the same frame without the panel: what the panel lets through of the scene.
        const QImage shown = page->grab().toImage().scaled(page->size()).convertToFormat(QImage::Format_RGB32);
        panel.hide();
        const QImage scene = page->grab().toImage().scaled(page->size()).convertToFormat(QImage::Format_RGB32);
        panel.show();
        QRegion words;
        for (const QLabel* label : panel.findChildren<QLabel*>()) {
            const QRect text = label->fontMetrics().boundingRect(label->rect(), label->alignment(), label->text());
            words += text.adjusted(-2, -2, 2, 2).translated(label->mapTo(page, QPoint(0, 0)));
        }
        const LightKept kept = lightKept(shown, scene, panelBox, buttons + words);
        EXPECT_GE(kept.least, kSceneLightKept) << "at " << kept.where.x() << ", " << kept.where.y();
        saveWidgetShot(
            host,
            QStringLiteral("scene_runner_%1x%2_at_%3").arg(size.width()).arg(size.height()).arg(qRound(ratio * 100)));
    }
    ASSERT_TRUE(closeRoute(page));
    runPostedWork();
}

}  // namespace
