/*
 * Takes the splash screen through its fade, its hand-over to the next page, its sound and its
 * layout. Time comes from a clock function that returns a number set by the test, so a moment in
 * the fade can be picked exactly. Sound goes to fake players whose state is read back. The mute
 * choice is checked by loading new stores from the saved settings.
 */
#include "app/ui/splash_screen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/audio_test_fixture.h"
#include "app/packaged_assets.h"
#include "app/ui/splash_content.h"
#include "app/ui/zarnik_text.h"
#include "app/ui/zozizadivo_audio_toggle.h"
#include "support/wait_until.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route_observer.h"

namespace {

constexpr const char* kSound = SplashScreen::kSoundAsset;
constexpr const char* kBackground = "audio/background_music.mp3";

// Splash screens on fake sound players whose clock the test sets.
class SplashScreenTest : public AudioTest {
protected:
    // Widgets waiting for deletion go first, while the store and the players of the base fixture
    // still exist; the base is torn down last.
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        packaged_assets::setRootForTesting(QString());
        AudioTest::TearDown();
    }

    // The returned function refers to the fixture, so it must not outlive the test.
    SplashScreen::Clock clock() {
        return [this] {
            ++clockReads;
            return now;
        };
    }

    // Sets the clock and waits until the splash has read it at least once.
    void frameAt(qint64 ms) {
        now = ms;
        // Counted after the new time is set, so the read that ends the wait has already returned
        // that time.
        const int before = clockReads;
        ASSERT_TRUE(support::waitUntil([&] { return clockReads > before; }));
    }

    static ZoziZadivoAudioToggle& pillOf(SplashScreen& splash) { return *splash.findChild<ZoziZadivoAudioToggle*>(); }

    // The player the splash sound plays on.
    const FakeSoundPlayers::State& splashPlayer() const { return *players.playerOf(kSound); }

    qint64 now = 0;
    int clockReads = 0;
};

// The expected values come from a fade of 4300 ms: up over the first 700.9, full until 3302.4,
// then down over the remaining 997.6. At 4200.24 there are 99.76 ms left, a tenth of the fall,
// hence 0.1. Times before the start and after the end give 0.
TEST(SplashFadeTest, RisesHoldsAndFallsInTheWeightsOfItsSegments) {
    struct Case {
        double ms;
        double opacity;
    };
    const Case cases[] = {
        {-50, 0},    {0, 0},        {350.45, 0.5},  {700.9, 1}, {1500, 1},
        {3302.4, 1}, {3801.2, 0.5}, {4200.24, 0.1}, {4300, 0},  {9000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SplashScreen::opacityAt(c.ms), c.opacity, 1e-9) << c.ms;
    }
}

TEST_F(SplashScreenTest, HandsOverToTheFollowingPageAfterTheFadeEvenWithoutAShader) {
    // An empty folder as the asset root leaves the shader without its file, and the fade has to
    // end in the next page all the same.
    QTemporaryDir noAssets;
    packaged_assets::setRootForTesting(noAssets.path());
    AppRouteObserver observer;
    AppNavigator navigator(&observer);
    navigator.resize(800, 600);

    int made = 0;
    QWidget* page = nullptr;
    // The first argument builds the following page. The counter shows that it runs once, at the
    // end of the fade, and not when the splash is made.
    auto* splash = new SplashScreen(
        [&] {
            ++made;
            page = new QWidget;
            return page;
        },
        store(), clock());
    QPointer<SplashScreen> alive(splash);
    navigator.push(RouteKind::Page, splash, AppNavigator::Transition::None);
    EXPECT_FALSE(splash->hasShaderBackground());

    // One millisecond before the end the splash is still on top and no page has been built.
    frameAt(4299);
    EXPECT_EQ(navigator.top()->content(), splash);
    EXPECT_EQ(made, 0);

    frameAt(4300);
    EXPECT_EQ(made, 1);
    ASSERT_NE(page, nullptr);
    // The page takes the splash's place instead of being stacked on it, so there is nothing to go
    // back to.
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->content(), page);

    // The splash is deleted later through the event queue, which is run by hand here; the page
    // must survive that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(navigator.top()->content(), page);
}

TEST_F(SplashScreenTest, HoldsOffTheBackgroundMusicWhileShownAndCutsItsOwnSoundWhenGone) {
    store().syncGameplayBackgroundMusic(true);
    ASSERT_TRUE(players.playerOf(kBackground)->playing);

    // No following page is needed, as the clock stays at 0 and the fade does not end.
    auto splash = std::make_unique<SplashScreen>(nullptr, store(), clock());
    EXPECT_FALSE(players.playerOf(kBackground)->playing);
    EXPECT_TRUE(splashPlayer().playing);
    EXPECT_FALSE(splashPlayer().loop);
    EXPECT_DOUBLE_EQ(splashPlayer().volume, 0.72 * 0.5);

    // Destroying the splash does both things: its own sound stops, and the music it held off plays
    // again.
    splash.reset();
    EXPECT_FALSE(splashPlayer().playing);
    EXPECT_TRUE(players.playerOf(kBackground)->playing);
}

TEST_F(SplashScreenTest, AMutedStartPlaysSilentlyAndTheChoiceOnThePillIsStoredForTheNextStart) {
    writeText(settingsPath(), R"({"splashMuteChosenByUser":true,"splashMuted":true})");
    {
        SplashScreen splash(nullptr, store(), clock());
        EXPECT_TRUE(splash.isMuted());
        // Muting sets the volume to 0 but leaves the sound running, so unmuting makes it audible
        // where it has got to.
        EXPECT_TRUE(splashPlayer().playing);
        EXPECT_DOUBLE_EQ(splashPlayer().volume, 0);
        EXPECT_EQ(pillOf(splash).currentLabel(), "Audio Off");

        pillOf(splash).click();  // unmute: audible at once
        EXPECT_FALSE(splash.isMuted());
        EXPECT_EQ(pillOf(splash).currentLabel(), "Audio On");
        EXPECT_DOUBLE_EQ(splashPlayer().volume, 0.72 * 0.5);
        EXPECT_TRUE(splashPlayer().playing);
        // A new store reads the settings back from disk, which shows that the click saved the
        // choice at once and not when the splash closed.
        auto reread = newStore();
        reread->load();
        EXPECT_FALSE(reread->splashMuted());

        pillOf(splash).click();  // mute again: silenced without stopping
        EXPECT_DOUBLE_EQ(splashPlayer().volume, 0);
        EXPECT_TRUE(splashPlayer().playing);
    }

    // The second click left the choice at muted, and a store loaded afterwards, as at the next
    // start, has to open its splash that way.
    auto nextRun = newStore();
    nextRun->load();
    EXPECT_TRUE(nextRun->splashMuted());
    EXPECT_TRUE(nextRun->splashMuteChosenByUser());
    SplashScreen splash(nullptr, *nextRun, clock());
    EXPECT_TRUE(splash.isMuted());
    EXPECT_EQ(pillOf(splash).currentLabel(), "Audio Off");
    EXPECT_DOUBLE_EQ(splashPlayer().volume, 0);
}

TEST_F(SplashScreenTest, TheCardIsCompactBelow460PixelsOfWidth) {
    struct Case {
        int width;
        bool compact;
        int pillInset;
        int titleSize;
    };
    // 459 and 460 lie on either side of the switch: 459 gets the smaller inset and title, while
    // 460 already gets the values of a wide window.
    const Case cases[] = {
        {459, true, 18, 38},
        {460, false, 24, 46},
        {1280, false, 24, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SplashScreen splash(nullptr, store(), clock());
        splash.resize(c.width, 800);
        splash.show();
        EXPECT_EQ(splash.findChild<SplashContent*>()->isCompact(), c.compact);
        const QRect pill = pillOf(splash).geometry();
        EXPECT_EQ(pill.top(), c.pillInset);
        // QRect::right() is the last column inside the rectangle, so 1 is added to get its outer
        // edge before the gap is measured.
        EXPECT_EQ(c.width - (pill.right() + 1), c.pillInset);
        const ZarnikText& title = *splash.findChild<ZarnikText*>();
        EXPECT_EQ(title.textStyle().font.pixelSize(), c.titleSize);
        // The title's line box is centred.
        const int lineLeft = title.geometry().left() + title.overflow().left();
        // The title widget is larger than its line box by the overflow, so the box is located
        // first. One pixel of tolerance covers odd widths such as 459, whose middle is 229.5.
        EXPECT_NEAR(lineLeft + title.lineBoxSize().width() / 2.0, c.width / 2.0, 1.0);
    }
}

}  // namespace
