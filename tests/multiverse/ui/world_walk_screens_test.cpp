// The surface HUD and the guide arrows over the world at a wide and a narrow window: nothing reaches past the
// window's edges. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

#include "base/app_palette.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/surface_guide_arrows.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

// Every visible widget of the window that reaches past its left, right or bottom edge, by class name.
QStringList walkScreensOverflowing(QWidget& window) {
    QStringList found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        const QRect box(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (box.left() < 0 || box.right() > window.width() || box.bottom() > window.height()) {
            found << QString::fromLatin1(widget->metaObject()->className());
        }
    }
    return found;
}

// A stand-in for the walked planet: ground in a planet's colour with the player's orb where the engine puts it.
class WalkScreensGround final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(0x1a, 0x3a, 0x30));
        ground.setColorAt(1, QColor(0x0c, 0x1c, 0x18));
        painter.fillRect(rect(), ground);
        painter.setBrush(QColor(0xe0, 0xf0, 0xff));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(width() * 0.5, height() * 0.62), 9, 9);
    }
};

// The move stick's place: its base with the knob in the middle.
class WalkScreensStick final : public QWidget {
public:
    explicit WalkScreensStick(bool compact) { setFixedSize(compact ? 104 : 118, compact ? 104 : 118); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.2), 1));
        painter.setBrush(AppColors::withAlpha(AppColors::kBlack, 0.35));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setBrush(AppColors::withAlpha(AppColors::kWhite, 0.5));
        const double knob = width() * 0.19;
        painter.drawEllipse(QRectF(rect()).center(), knob, knob);
    }
};

class WorldWalkScreensTest : public ::testing::TestWithParam<int> {
protected:
    AppLookForScreens m_look;

    void SetUp() override { window.resize(GetParam(), 760); }
    void TearDown() override {}

    // The HUD over the ground, its bottom edge bottomOffset above the window's.
    void place(const PlayerSurfaceHudState& state, int bottomOffset) {
        auto* hud =
            new PlayerSurfaceHud({.onEchoChanged = [] {},
                                  .onOrbit = [] {},
                                  .makeMoveControls = [](bool compact) { return new WalkScreensStick(compact); }},
                                 &window);
        hud->setState(state);
        hud->setGeometry(hud->geometryIn(window.size(), bottomOffset));
    }
    // The guide to a wild echo, up and to the right of the player.
    void guide() {
        auto* arrows = new SurfaceGuideArrows(&window);
        arrows->setGeometry(window.rect());
        SurfaceGuidePoll guide;
        guide.echo = {true, 52, 0.5, 0.62, 0.78, 0.36};
        arrows->setState({guide, true, false});
    }

    void look(const QString& name) {
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(walkScreensOverflowing(window), QStringList()) << name.toStdString();
        saveWidgetShot(window, "walk_" + name + "_" + QString::number(GetParam()));
    }

    WalkScreensGround window;
};

TEST_P(WorldWalkScreensTest, TheHudWithTheWalkControlsAndTheGuideFitTheWindow) {
    EchoPoll poll;
    poll.loose = 2;
    poll.following = 3;
    poll.loadoutLimp = true;
    poll.combatMode = "destruction";
    poll.pendingAssign = true;
    poll.pendingTrait = EchoTrait{2, "anchor", 5, 1, "bulwark"};
    poll.instanceAssault = true;
    place({.poll = poll, .showMoveControls = true, .orbitOffered = true, .windowWidth = double(GetParam())}, 0);
    guide();
    look("hud_controls");
}

TEST_P(WorldWalkScreensTest, TheHudAboveTheDockBeforeAndAfterTheFirstPollFitsTheWindow) {
    // Above the dock's reserve, without the stick: first before any poll, then with the echoes staying.
    place({.windowWidth = double(GetParam())}, 300);
    EchoPoll poll;
    poll.mode = "stay";
    place({.poll = poll, .windowWidth = double(GetParam())}, 74);
    look("hud_dock");
}

INSTANTIATE_TEST_SUITE_P(Widths, WorldWalkScreensTest, ::testing::Values(1280, 440));

}  // namespace
