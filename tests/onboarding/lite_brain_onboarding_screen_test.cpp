/*
 * Drives the setup screen through its widgets, found by object name, over the fixture's engine and
 * an OnboardingStore. A test sets the acceptance with storeAccepted before it builds the screen,
 * because the screen picks its first step from it: the disclaimer, or the setup with an immediate
 * check of the install. Clicks change the buttons at once, but downloads and smoke tests go on
 * afterwards, so their results are read after waitFor or waitForTaskReads. The last tests cover
 * the route, the button layout and the scroll position.
 */
#include "onboarding/ui/lite_brain_onboarding_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "onboarding/setup_fixture.h"
#include "onboarding/ui/setup_progress_bar.h"
#include "support/failing_files.h"
#include "support/window_wheel.h"
#include "widgets/app_navigator.h"

namespace {

class LiteBrainScreenTest : public SetupFixture {
protected:
    // The caller owns the screen, which closes when the pointer goes. The default width is above
    // kWideBarMinWidth, so tests that don't ask otherwise get the wide button bar.
    std::unique_ptr<LiteBrainOnboardingScreen> openScreen(int width = 900) {
        auto screen = std::make_unique<LiteBrainOnboardingScreen>(engine, store);
        screen->resize(width, 700);
        screen->show();
        return screen;
    }

    // Buttons are the default type, so other widgets must name theirs. A missing widget is
    // reported by its object name, since the caller's line alone would not say which one it was.
    template <typename T = QPushButton>
    static T* child(const QWidget& screen, const char* name) {
        T* found = screen.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Body and bar must switch together, so a screen that shows parts of both steps does not
    // count. isVisibleTo asks about visibility relative to the screen and so does not depend on
    // the screen itself being shown.
    static bool onSetupStep(const QWidget& screen) {
        return child<QWidget>(screen, "setupBody")->isVisibleTo(&screen) &&
               child<QWidget>(screen, "setupBar")->isVisibleTo(&screen) &&
               !child<QWidget>(screen, "disclaimerBody")->isVisibleTo(&screen) &&
               !child<QWidget>(screen, "disclaimerBar")->isVisibleTo(&screen);
    }

    static std::string status(const QWidget& screen) {
        return child<QLabel>(screen, "statusLabel")->text().toStdString();
    }

    OnboardingStore store;
};

TEST_F(LiteBrainScreenTest, NewUserReadsTheDisclaimerFirstAndAcceptingItChecksTheInstall) {
    storeAccepted(store, false);
    auto screen = openScreen();
    EXPECT_FALSE(onSetupStep(*screen));
    EXPECT_TRUE(child<QWidget>(*screen, "disclaimerBody")->isVisibleTo(screen.get()));
    // The catalog must not be read while the disclaimer is still unanswered.
    EXPECT_EQ(standin::callCount("KessalAIGetCatalogJSON"), 0);

    child(*screen, "acceptButton")->click();
    // There is no waiting after the click: storing the acceptance, changing the step and checking
    // the install all happen within it.
    EXPECT_TRUE(onSetupStep(*screen));
    EXPECT_TRUE(store.aiRiskDisclaimerAccepted());
    EXPECT_EQ(status(*screen), "Lite Brain is not installed yet.");
}

TEST_F(LiteBrainScreenTest, AcceptedBeforeOpensOnTheSetupStepAndChecksAtOnce) {
    storeAccepted(store, true);
    auto screen = openScreen();
    EXPECT_TRUE(onSetupStep(*screen));
    EXPECT_EQ(status(*screen), "Lite Brain is not installed yet.");
    EXPECT_EQ(child(*screen, "downloadButton")->text().toStdString(), "Download Lite Brain");
    EXPECT_TRUE(child(*screen, "downloadButton")->isEnabled());
    EXPECT_FALSE(child(*screen, "smokeTestButton")->isEnabled()) << "nothing to test before the model is ready";
    // Done is open although nothing is installed, so the user can leave the setup without
    // downloading.
    EXPECT_TRUE(child(*screen, "doneButton")->isEnabled());
}

TEST_F(LiteBrainScreenTest, TextShowsFileNamesWithoutMarkdownQuotes) {
    storeAccepted(store, true);
    auto screen = openScreen();
    QStringList texts;
    // findChildren also returns hidden labels, so the texts of both steps are covered whichever
    // one is showing.
    for (const QLabel* label : screen->findChildren<QLabel*>()) {
        texts << label->text();
    }
    const QString all = texts.join('\n');
    // Finding this sentence proves that the texts were really collected; without it the check for
    // backquotes would also pass on an empty string.
    EXPECT_TRUE(all.contains("convert once to a .entity brain")) << all.toStdString();
    EXPECT_FALSE(all.contains('`')) << all.toStdString();
}

TEST_F(LiteBrainScreenTest, CatalogWithoutTheModelCountsSixFilesAndNoCache) {
    storeAccepted(store, true);
    // The fixed reply is an empty array, so there is no row for the model. The screen must still
    // give a file count and payload, and hide the cache line.
    control({{"reply", {{"KessalAIGetCatalogJSON", "[]"}}}});
    auto screen = openScreen();
    EXPECT_EQ(status(*screen), "Lite Brain is not installed yet.");
    EXPECT_TRUE(child<QLabel>(*screen, "payload")->text().contains("Approximate payload ~269 MB (6 HF files)."));
    EXPECT_FALSE(child<QLabel>(*screen, "hfCache")->isVisibleTo(screen.get()));
}

TEST_F(LiteBrainScreenTest, FailedWriteOfTheAcceptanceKeepsTheDisclaimer) {
    storeAccepted(store, false);
    auto files = std::make_shared<FailingFiles>();
    // Only writing the config file fails; other file operations go through.
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith("/onboarding_config.json");
    };
    folder.useFiles(files);
    auto screen = openScreen();
    child(*screen, "acceptButton")->click();
    // An acceptance that did not reach the disk must not open the setup, and the button stays
    // there for another try.
    EXPECT_FALSE(onSetupStep(*screen));
    EXPECT_TRUE(child(*screen, "acceptButton")->isVisibleTo(screen.get()));
}

TEST_F(LiteBrainScreenTest, DoneIsRefusedOnlyWhileDownloadingAndConverting) {
    storeAccepted(store, true);
    auto screen = openScreen();
    QPushButton* download = child(*screen, "downloadButton");
    QPushButton* done = child(*screen, "doneButton");
    download->click();
    // These checks run straight after the click, before events are processed, so the buttons must
    // be locked by the click itself to rule out a second start.
    EXPECT_EQ(download->text().toStdString(), "Working…");
    EXPECT_FALSE(download->isEnabled());
    EXPECT_FALSE(done->isEnabled());
    EXPECT_TRUE(child<QWidget>(*screen, "progressBar")->isVisibleTo(screen.get()));

    // Done being enabled again marks the end of both the download and the conversion. ASSERT stops
    // the test on a timeout, as the checks below would describe unfinished work.
    ASSERT_TRUE(waitFor([&] { return done->isEnabled(); }));
    EXPECT_EQ(status(*screen), "Lite Brain download complete — ready for on-device chat.");
    EXPECT_EQ(download->text().toStdString(), "Re-download / convert");
    EXPECT_FALSE(child<QWidget>(*screen, "progressBar")->isVisibleTo(screen.get()));
    QLabel* cache = child<QLabel>(*screen, "hfCache");
    EXPECT_TRUE(cache->isVisibleTo(screen.get()));
    // The size is left open; the test fixes only the words around it.
    EXPECT_TRUE(cache->text().startsWith("HF cache: ") && cache->text().endsWith(" MB on disk"))
        << cache->text().toStdString();

    // During a smoke test the other buttons stay usable.
    QPushButton* smoke = child(*screen, "smokeTestButton");
    smoke->click();
    EXPECT_EQ(smoke->text().toStdString(), "Testing…");
    EXPECT_FALSE(smoke->isEnabled());
    EXPECT_TRUE(done->isEnabled());
    EXPECT_TRUE(download->isEnabled());
    ASSERT_TRUE(waitFor([&] { return smoke->isEnabled(); }));
    EXPECT_TRUE(child<QLabel>(*screen, "smokeOutput")->isVisibleTo(screen.get()));
}

TEST_F(LiteBrainScreenTest, ProgressBarRunsUntilTheTaskReportsProgressAndFillsAtMostOnce) {
    storeAccepted(store, true);
    auto screen = openScreen();
    // A download that reports more than all of it and never ends.
    control({{"reply",
              {{"KessalAIGetTaskJSON",
                nlohmann::json{
                    {"repo_id", kRepo}, {"phase", "download"}, {"progress", 1.7}, {"file_name", "model.safetensors"}}
                    .dump()}}}});
    auto* bar = child<SetupProgressBar>(*screen, "progressBar");
    QLabel* file = child<QLabel>(*screen, "fileProgress");
    child(*screen, "downloadButton")->click();
    // An empty fraction stands for a bar that runs without a known amount, which is different from
    // a fraction of 0.
    EXPECT_EQ(bar->fraction(), std::nullopt) << "no progress yet: the running bar";
    EXPECT_FALSE(file->isVisibleTo(screen.get())) << "no file yet";

    // Waiting for a second read leaves time for the first answer to reach the widgets.
    ASSERT_TRUE(waitForTaskReads(2));
    // The bar clamps 1.7 to 1.0, while the label below shows the reported number as it is, 170%.
    EXPECT_EQ(bar->fraction(), std::optional<double>(1.0));
    EXPECT_TRUE(file->isVisibleTo(screen.get()));
    EXPECT_EQ(file->text().toStdString(), "model.safetensors · 170%");
}

TEST_F(LiteBrainScreenTest, DoneClosesTheScreensRoute) {
    storeAccepted(store, true);
    AppNavigator navigator;
    navigator.resize(800, 600);
    // A page lies under the dialog, so closing the dialog takes the depth from 2 to 1 and not to
    // an empty navigator.
    navigator.push(RouteKind::Page, new QWidget, AppNavigator::Transition::None);
    QFuture<QVariant> closed = navigator.push(RouteKind::FullscreenDialog, new LiteBrainOnboardingScreen(engine, store),
                                              AppNavigator::Transition::None);
    navigator.show();
    // The variable named screen holds the Done button, looked up inside the content of the top
    // route.
    auto* screen = navigator.top()->content()->findChild<QPushButton*>("doneButton");
    ASSERT_NE(screen, nullptr);
    screen->click();
    // The future belongs to the pushed route and finishes when that route closes, here within the
    // click.
    EXPECT_TRUE(closed.isFinished());
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(LiteBrainScreenTest, SetupBarPutsItsButtonsInTwoRowsFrom520Wide) {
    storeAccepted(store, true);
    {
        // Exactly the minimum width already gives the two rows; the second block goes one pixel
        // below it. Each block has its own scope, so the first screen is gone before the second
        // opens.
        auto screen = openScreen(LiteBrainOnboardingScreen::kWideBarMinWidth);
        const QRect download = child(*screen, "downloadButton")->geometry();
        const QRect smoke = child(*screen, "smokeTestButton")->geometry();
        const QRect recheck = child(*screen, "recheckButton")->geometry();
        const QRect done = child(*screen, "doneButton")->geometry();
        EXPECT_EQ(download.top(), smoke.top());
        // Shares of three and two fifths make the smoke button two thirds as wide as the download
        // button; 2 pixels are allowed for rounding.
        EXPECT_NEAR(download.width() * 2.0 / 3.0, smoke.width(), 2.0) << "three fifths and two fifths";
        // QRect::right() is the last pixel inside, left + width - 1, so a gap needs the extra - 1:
        // a button from 0 to 299 and one starting at 310 are 310 - 299 - 1 = 10 apart. bottom()
        // works the same way below.
        EXPECT_EQ(smoke.left() - download.right() - 1, 10);
        EXPECT_EQ(recheck.left(), download.left());
        // Together with the left edges above, this makes the second row span the same width as the
        // first.
        EXPECT_EQ(done.right(), smoke.right());
        EXPECT_GT(recheck.top(), download.bottom());
        EXPECT_GE(done.height(), 48);
    }
    {
        auto screen = openScreen(LiteBrainOnboardingScreen::kWideBarMinWidth - 1);
        const QRect download = child(*screen, "downloadButton")->geometry();
        const QRect smoke = child(*screen, "smokeTestButton")->geometry();
        const QRect recheck = child(*screen, "recheckButton")->geometry();
        const QRect done = child(*screen, "doneButton")->geometry();
        // Below the limit the four buttons stand in one column, 10 apart, with a smaller gap of 6
        // before Done.
        EXPECT_EQ(smoke.top() - download.bottom() - 1, 10);
        EXPECT_EQ(recheck.top() - smoke.bottom() - 1, 10);
        EXPECT_EQ(done.top() - recheck.bottom() - 1, 6);
        for (const QRect& r : {smoke, recheck, done}) {
            EXPECT_EQ(r.left(), download.left());
            EXPECT_EQ(r.width(), download.width());
        }
    }
}

// In a low window the disclaimer is read scrolled down to its end; accepted with a press through the window, the
// setup opens at its top, its title in view.
TEST_F(LiteBrainScreenTest, TheSetupOpensAtItsTopAfterAScrolledDisclaimer) {
    storeAccepted(store, false);
    LiteBrainOnboardingScreen screen(engine, store);
    // A height of 300 makes the disclaimer longer than its view, which openScreen's fixed 700
    // might not.
    screen.resize(640, 300);
    screen.show();
    // The press below goes through the native window, so the window must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto* scroll = screen.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the disclaimer scrolls at this height";
    const QPoint middle = scroll->mapTo(&screen, scroll->rect().center());
    wheelAt(&screen, middle, -20);
    // The rest means something only if the view really stands at its end before the step changes.
    ASSERT_EQ(bar->value(), bar->maximum());

    QPushButton* accept = child(screen, "acceptButton");
    // Unlike click(), this sends the press to the window at the button's place, so the button must
    // really be reachable there. The centre is mapped to the screen's coordinates because the
    // window is the target.
    QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, accept->mapTo(&screen, accept->rect().center()));
    // Lets the pending layout and scroll changes of the new step take effect before they are
    // measured.
    QApplication::processEvents();
    ASSERT_TRUE(onSetupStep(screen));
    // Both steps share this scroll bar, so without a reset the setup would open at the position
    // left by the disclaimer.
    EXPECT_EQ(bar->value(), 0);
    const QWidget* body = child<QWidget>(screen, "setupBody");
    // The top is measured in the viewport's coordinates, where a negative y would mean that it is
    // scrolled out above.
    EXPECT_GE(body->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0) << "the title is in view";
}

}  // namespace
