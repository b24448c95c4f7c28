/*
 * Builds the app's root widget with a label as its home page and a wake lock that writes each call
 * into a vector, then checks the first page, the calls made over state changes and the window's
 * placement. The vector belongs to the test and outlives the app, so a call made during
 * destruction is recorded too.
 */
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include "app/screen_wake_lock.h"
#include "app/ui/zozizadivo_app.h"
#include "widgets/app_navigator.h"

namespace {

class RecordingWakeLock : public ScreenWakeLock {
public:
    explicit RecordingWakeLock(std::vector<bool>& calls) : m_calls(calls) {}
    void setEnabled(bool on) override { m_calls.push_back(on); }

private:
    std::vector<bool>& m_calls;
};

TEST(ZoziZadivoApp, StartsAtItsHomePageAndKeepsTheDisplayAwakeOnlyWhileActive) {
    std::vector<bool> calls;
    {
        ZoziZadivoApp app([] { return new QLabel("splash"); }, std::make_unique<RecordingWakeLock>(calls));
        ASSERT_EQ(app.navigator().depth(), 1);
        EXPECT_EQ(qobject_cast<QLabel*>(app.navigator().top()->content())->text(), "splash");
        EXPECT_EQ(app.windowTitle(), "ZoziZadivo");

        app.applicationStateChanged(Qt::ApplicationInactive);
        app.applicationStateChanged(Qt::ApplicationActive);
        app.applicationStateChanged(Qt::ApplicationHidden);
        app.applicationStateChanged(Qt::ApplicationSuspended);
    }
    // The first true comes from construction. Inactive, Active, Hidden and Suspended then give
    // false, true, false, false, and the last false comes from the app's destruction at the end of
    // the inner scope.
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false, false, false}));
}

TEST(ZoziZadivoApp, OpensInsideTheScreensAvailableArea) {
    std::vector<bool> calls;
    ZoziZadivoApp app([] { return new QLabel("splash"); }, std::make_unique<RecordingWakeLock>(calls));
    app.fitToScreen();
    const QRect available = app.screen()->availableGeometry();
    const QRect inset = available.adjusted(ZoziZadivoApp::kScreenMargin, ZoziZadivoApp::kScreenMargin,
                                           -ZoziZadivoApp::kScreenMargin, -ZoziZadivoApp::kScreenMargin);
    ASSERT_FALSE(inset.contains(QRect(QPoint(), ZoziZadivoApp::kPreferredSize)))
        << "the test screen has room for the preferred size";
    EXPECT_TRUE(inset.contains(app.geometry()));
    // Centres are whole pixels, so one pixel off along one axis passes; one off along both adds up
    // to 2 and fails.
    EXPECT_LE((app.geometry().center() - available.center()).manhattanLength(), 1);
}

}  // namespace
