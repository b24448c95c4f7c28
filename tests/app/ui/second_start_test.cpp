// The window of a second start whose running app did not answer, and what the desktop knows the app by.

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "app/ui/desktop_identity.h"
#include "app/ui/second_start.h"
#include "app/ui/zozizadivo_app.h"
#include "support/wait_for_animations.h"

namespace {

// The path holds markup on purpose: with the plain text format checked below, the tags appear as
// typed instead of turning part of the message bold.
const QString kMessage =
    QStringLiteral("ZoziZadivo is already running with the save folder /home/u/<b>zozizadivo</b>.");

// Three ways of closing go through one set of checks, with a fresh window for each.
TEST(SecondStartWindow, SaysTheFolderIsTakenInTheAppsDialogAndEndsOnceWhenClosed) {
    struct Case {
        const char* name;
        std::function<void(SecondStartWindow&)> close;
    };
    const Case cases[] = {
        {"the dialog's Close",
         [](SecondStartWindow& window) {
             QPushButton* close = nullptr;
             for (QPushButton* button : window.findChildren<QPushButton*>()) {
                 if (button->text() == "Close") {
                     close = button;
                 }
             }
             // A fatal assertion inside a lambda leaves the lambda alone, so the checks after
             // c.close() still run and fail too, as the window stays open.
             ASSERT_NE(close, nullptr);
             EXPECT_TRUE(close->isVisible());
             QTest::mouseClick(close, Qt::LeftButton);
         }},
        {"Escape", [](SecondStartWindow& window) { QTest::keyClick(window.focusWidget(), Qt::Key_Escape); }},
        {"the window's close", [](SecondStartWindow& window) { window.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        SecondStartWindow window(kMessage, [&closed] { ++closed; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The dialog must have come to rest before it is clicked or sent a key, as its button may
        // still be moving.
        ASSERT_TRUE(waitForAnimations(window));
        EXPECT_EQ(window.windowTitle(), "ZoziZadivo");
        const auto* message = window.findChild<QLabel*>("appDialogMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), kMessage);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        ASSERT_NE(window.focusWidget(), nullptr) << "the dialog takes the keyboard";

        c.close(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10'000));
        // Lets queued events run before the count is compared, so a second call of the callback
        // that came late would show as 2.
        QCoreApplication::processEvents();
        EXPECT_EQ(closed, 1);
    }
}

TEST(DesktopIdentity, TheWindowsCarryTheLogoAndTheDesktopEntryName) {
    // The icon and the names belong to the whole application, so the old icon and name are kept
    // and put back at the end, and the desktop file name is emptied. Otherwise later tests in the
    // same process would see these.
    const QIcon before = QApplication::windowIcon();
    const QString nameBefore = QApplication::applicationName();
    desktop_identity::apply();
    const QIcon icon = QApplication::windowIcon();
    // A missing or unreadable image gives an icon without pixels rather than an error, so the
    // pixmap is what has to be checked.
    EXPECT_FALSE(icon.pixmap(QSize(128, 128)).isNull())
        << packaged_assets::path(desktop_identity::kIconAsset).toStdString();
    EXPECT_EQ(QApplication::applicationName(), ZoziZadivoApp::kTitle);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "zozizadivo");
    // A window with no icon of its own takes the application's; equal cache keys mean it is the
    // same icon and not just a similar one.
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
    QApplication::setWindowIcon(before);
    QApplication::setApplicationName(nameBefore);
    QGuiApplication::setDesktopFileName(QString());
}

}  // namespace
