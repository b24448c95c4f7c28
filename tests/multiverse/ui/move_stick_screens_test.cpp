// The move stick at a wide and a narrow window, at rest and held: it fits the window. With ZZ_SHOT_DIR set, each
// screen is also saved as a picture.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

#include "multiverse/move_stick_rules.h"
#include "multiverse/ui/move_stick_button.h"
#include "multiverse/ui/move_stick_controls.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

// A stand-in for the rendered surface: a dusky ground under a sky.
class MoveStickBackdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(0x22, 0x36, 0x5a));
        ground.setColorAt(0.55, QColor(0x3b, 0x5e, 0x4a));
        ground.setColorAt(1, QColor(0x1c, 0x2c, 0x22));
        painter.fillRect(rect(), ground);
    }
};

class MoveStickScreensTest : public ::testing::TestWithParam<int> {
protected:
    AppLookForScreens m_look;

    void SetUp() override { window.resize(GetParam(), 760); }
    void TearDown() override {}

    void look(const QString& name) {
        window.show();
        QApplication::processEvents();
        const QRect placed = stick->geometry();
        EXPECT_TRUE(window.rect().contains(placed)) << name.toStdString();
        saveWidgetShot(window, "move_stick_" + name + "_" + QString::number(GetParam()));
    }
    void mouse(QWidget* target, QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    MoveStickBackdrop window;
    MoveStickControls* stick = nullptr;
};

TEST_P(MoveStickScreensTest, TheStickFitsAtRestAndHeld) {
    const int width = GetParam();
    stick = new MoveStickControls(&window);
    stick->setCompact(width < kMoveStickCompactBelowWidth);
    EXPECT_EQ(stick->size(), stick->geometryRules().size.toSize());
    // Where the party column puts it: at the bottom left, over the surface.
    stick->move(16, window.height() - 16 - stick->height());
    look("rest");

    const QPointF centre = stick->geometryRules().baseBox.center();
    mouse(stick, QEvent::MouseButtonPress, centre);
    mouse(stick, QEvent::MouseMove, centre + QPointF(60, -60));
    auto* up = stick->findChild<MoveStickButton*>("move-stick-up");
    mouse(up, QEvent::MouseButtonPress, QRectF(up->rect()).center());
    EXPECT_TRUE(up->pressed());
    look("held");
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, MoveStickScreensTest, ::testing::Values(1280, 440));

}  // namespace
