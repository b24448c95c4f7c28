/*
 * Checks notices from the controller that holds the current one, through the host that draws it
 * above a navigator, to showAppNotice(), which finds the host from a widget. The controller and
 * host fixture tests use FakeTimers, whose start function is handed to the code under test, so a
 * notice's time runs out just when advance() says so. The host tests wait for animations before
 * they look at positions, hits or pixels.
 */
#include <chrono>
#include <map>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/app_notice_controller.h"
#include "support/wait_for_animations.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"
#include "widgets/notice_banner.h"

using namespace std::chrono_literals;

namespace {

// One-shot timers on a clock that moves only when told.
class FakeTimers {
public:
    // Gives the function that starts a timer, which in turn returns the function that cancels it.
    // Both keep a pointer to this object, so it has to outlive whatever holds them.
    AppNoticeController::TimerStart start() {
        return [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            const int id = m_next++;
            m_pending[id] = {m_now + delay, std::move(fire)};
            // Ids are not handed out twice, so cancelling a timer that has already fired finds no
            // entry and does nothing.
            return std::function<void()>([this, id] { m_pending.erase(id); });
        };
    }
    // Moves the clock by the whole step first and then fires what is due. A timer started from a
    // callback therefore counts from the end of the step.
    void advance(std::chrono::milliseconds by) {
        m_now += by;
        for (bool fired = true; fired;) {
            fired = false;
            // Searched from the start again after each firing, because a callback may add or
            // cancel timers and so invalidate the iterator. Due timers fire in the order they were
            // started, not by due time.
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (it->second.first <= m_now) {
                    // Taken out of the map before it runs, so that a callback can cancel its own
                    // timer or start another without disturbing the entry in use.
                    auto fire = std::move(it->second.second);
                    m_pending.erase(it);
                    fire();
                    fired = true;
                    break;
                }
            }
        }
    }
    // Lets a test see that a replaced or dismissed notice left no timer behind.
    std::size_t pending() const { return m_pending.size(); }

private:
    std::chrono::milliseconds m_now{0};
    int m_next = 0;
    std::map<int, std::pair<std::chrono::milliseconds, std::function<void()>>> m_pending;
};

TEST(AppNoticeController, ANewNoticeReplacesTheOldOneAndStaysForItsOwnDuration) {
    FakeTimers timers;
    AppNoticeController controller(timers.start());
    controller.show({.text = "first"});
    timers.advance(1s);
    controller.show({.text = "second", .duration = 3s, .error = true});
    // Stops the test on an empty result, since the next lines dereference it.
    ASSERT_TRUE(controller.current());
    EXPECT_EQ(controller.current()->text, "second");
    EXPECT_TRUE(controller.current()->error);

    // The first notice's timer would have fired here.
    timers.advance(2500ms);
    ASSERT_TRUE(controller.current());
    EXPECT_EQ(controller.current()->text, "second");
    // The second notice was shown at 1 s for 3 s, so it is due at 4 s. The clock stood at 3.5 s
    // and now reaches 4 s exactly, which counts as due.
    timers.advance(500ms);
    EXPECT_FALSE(controller.current());
    EXPECT_EQ(timers.pending(), 0u);
}

TEST(AppNoticeController, DismissWithoutANoticeChangesNothing) {
    FakeTimers timers;
    AppNoticeController controller(timers.start());
    QSignalSpy changed(&controller, &AppNoticeController::changed);
    controller.dismiss();
    EXPECT_EQ(changed.count(), 0);

    controller.show({.text = "shown"});
    controller.dismiss();
    // One signal for the show and one for the dismissal; the dismissal before them had nothing to
    // change and added none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(timers.pending(), 0u);
}

TEST(AppNoticeController, AnActionRunsThenDismissesUnlessItShowedANoticeOfItsOwn) {
    FakeTimers timers;
    AppNoticeController controller(timers.start());
    int runs = 0;
    controller.show({.text = "saved", .actionLabel = "Undo", .action = [&runs] { ++runs; }, .duration = 3s});
    controller.runAction();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(controller.current());

    controller.show({.text = "failed",
                     .actionLabel = "Retry",
                     .action = [&controller] { controller.show({.text = "retrying"}); },
                     .duration = 3s,
                     .error = true});
    // The action replaces the notice while runAction() is still at work. The dismissal that
    // normally follows must notice this, or it would take away "retrying" as soon as it appeared.
    controller.runAction();
    ASSERT_TRUE(controller.current());
    EXPECT_EQ(controller.current()->text, "retrying");
}

TEST(AppNotice, TheActionButtonNeedsBothALabelAndAnAction) {
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    EXPECT_TRUE((AppNotice{.text = "m", .actionLabel = "Undo", .action = [] {}}.hasAction()));
    EXPECT_FALSE((AppNotice{.text = "m", .actionLabel = "Undo"}.hasAction()));
    EXPECT_FALSE((AppNotice{.text = "m", .actionLabel = "", .action = [] {}}.hasAction()));
}

// Counts the events of one type that reach the object it filters.
class EventCounter : public QObject {
public:
    // Keeps a reference to the caller's variable, so the variable must outlive the filter.
    EventCounter(QEvent::Type type, int& count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) {
            ++m_count;
        }
        // Returning false passes the event on, so counting does not change who handles it.
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

class NoticeHostTest : public ::testing::Test {
protected:
    // The navigator becomes the host's child, so the notice can be drawn above whatever the
    // navigator shows, dialogs included.
    NoticeHostTest() : host(nullptr, nullptr, timers.start()) {
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(900, 600);
        home = new QLabel("home");
        navigator->push(RouteKind::Page, home, AppNavigator::Transition::None);
        host.show();
    }

    QWidget* bannerCard() const { return host.findChild<QWidget*>("noticeCard"); }

    // Declared first because the host's initialiser uses it. The observer also stands before the
    // host, as the navigator inside the host points to it and must go first.
    FakeTimers timers;
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QLabel* home;
};

TEST_F(NoticeHostTest, ANoticeFromInsideADialogIsDrawnAboveIt) {
    showAppDialog(home, {.title = "Dialog", .actions = {{"OK", 1, true}}});
    auto* dialog = navigator->findChild<QWidget*>("appDialog");
    ASSERT_NE(dialog, nullptr);
    // Called with a widget of the dialog, so the host has to be found from inside a route and not
    // just from the page.
    showAppNotice(dialog, "Saved");
    ASSERT_TRUE(waitForAnimations(host));

    QWidget* card = bannerCard();
    ASSERT_TRUE(card->isVisible());
    // The close button on the card is what the pointer finds there, not the dialog below.
    auto* close = host.findChild<QToolButton*>("noticeClose");
    // childAt() returns the topmost visible child at a point, so getting the button itself back
    // shows that nothing covers it.
    EXPECT_EQ(host.childAt(close->mapTo(&host, close->rect().center())), close);
    EXPECT_EQ(host.findChild<QLabel*>("noticeMessage")->text(), "Saved");
}

TEST_F(NoticeHostTest, TheCardTakesThePressesOnItAndItsShadowLetsThemThrough) {
    showAppNotice(home,
                  {.text = "Saved to a file with a rather long name", .actionLabel = "Show file", .action = [] {}});
    ASSERT_TRUE(waitForAnimations(host));
    const auto centreOf = [this](const QWidget* widget) { return widget->mapTo(&host, widget->rect().center()); };
    auto* message = host.findChild<QLabel*>("noticeMessage");
    auto* action = host.findChild<QPushButton*>("noticeAction");
    auto* close = host.findChild<QToolButton*>("noticeClose");
    const QWidget* banner = host.findChild<QWidget*>("noticeBanner");
    // The banner is larger than the card by the room for its shadow. Two pixels in from its corner
    // is shadow, where the page must be the one found.
    EXPECT_EQ(host.childAt(banner->geometry().topLeft() + QPoint(2, 2)), home) << "a press on the shadow";
    EXPECT_EQ(host.childAt(centreOf(action)), action);
    EXPECT_EQ(host.childAt(centreOf(close)), close);
    // A click on the text, through the window, stays with the notice.
    int pagePresses = 0;
    EventCounter counter(QEvent::MouseButtonPress, pagePresses);
    home->installEventFilter(&counter);
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, centreOf(message));
    // Of the two clicks, the one on the text stays with the card and this one falls through to the
    // page, hence a count of 1.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, banner->geometry().topLeft() + QPoint(2, 2));
    EXPECT_EQ(pagePresses, 1) << "only the press on the shadow reached the page";
    EXPECT_TRUE(bannerCard()->isVisible()) << "a press on the text does not dismiss";
    // The buttons sit inside the card, beside the text.
    const QRect card(bannerCard()->mapTo(&host, QPoint(0, 0)), bannerCard()->size());
    EXPECT_TRUE(card.contains(QRect(action->mapTo(&host, QPoint(0, 0)), action->size())));
    EXPECT_TRUE(card.contains(QRect(close->mapTo(&host, QPoint(0, 0)), close->size())));
    EXPECT_LT(message->mapTo(&host, QPoint(message->width(), 0)).x(), action->mapTo(&host, QPoint(0, 0)).x());
}

TEST_F(NoticeHostTest, WithoutANoticeClicksInTheBannerAreaReachThePage) {
    showAppNotice(home, {.text = "Gone soon", .duration = 1s});
    ASSERT_TRUE(waitForAnimations(host));
    const QWidget* banner = host.findChild<QWidget*>("noticeBanner");
    // Read while the banner is still shown and laid out. The same point is then tried after the
    // one second has passed and the banner is hidden.
    const QPoint inBanner = banner->geometry().center();
    timers.advance(1s);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(host.childAt(inBanner), home);
}

TEST_F(NoticeHostTest, TheCardShowsItsActionOnlyWithALabelAndAnActionAndTheCloseButtonDismisses) {
    auto* action = host.findChild<QPushButton*>("noticeAction");
    showAppNotice(home, {.text = "Label only", .actionLabel = "Undo"});
    // isVisibleTo() tells whether the button would be seen if the host were, so the answer does
    // not depend on the state of the window.
    EXPECT_FALSE(action->isVisibleTo(&host));
    int undone = 0;
    showAppNotice(home, {.text = "Both", .actionLabel = "Undo", .action = [&undone] { ++undone; }});
    EXPECT_TRUE(action->isVisibleTo(&host));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(host.controller().current());

    showAppNotice(home, "Close me");
    QTest::mouseClick(host.findChild<QToolButton*>("noticeClose"), Qt::LeftButton);
    EXPECT_FALSE(host.controller().current());
}

TEST_F(NoticeHostTest, ALongMessageWrapsInsideANarrowCardEvenWithinAPath) {
    host.resize(360, 600);
    // The 200 equal letters offer no place to break between words, so the text fits just if it may
    // be broken inside the path.
    const QString path = "/home/user/Documents/ZoziZadivo/models/chatlogs/" + QString(200, 'a') + "_chat_1_x.json";
    for (const QString& message : {"Cannot write \"" + path + "\" (no space left)", "Exported chat log:\n" + path}) {
        SCOPED_TRACE(message.toStdString());
        showAppNotice(home, {.text = message, .error = true});
        ASSERT_TRUE(waitForAnimations(host));
        auto* text = host.findChild<QLabel*>("noticeMessage");
        const QWidget* card = bannerCard();
        EXPECT_EQ(text->text(), message);
        EXPECT_LE(card->mapTo(&host, QPoint(card->width(), 0)).x(), host.width());
        // Asks for no more width than it got, and gets the height its lines take.
        EXPECT_LE(text->minimumSizeHint().width(), text->width());
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        // Confirms that the text really wrapped, to more than three lines; otherwise the width
        // checks could pass on a short text.
        EXPECT_GT(text->heightForWidth(text->width()), 3 * text->fontMetrics().height());
        EXPECT_LE(text->geometry().right(), card->width());
    }
}

TEST_F(NoticeHostTest, EachNoticeIsAnAlertToAssistiveTechnologyThatReadsItsText) {
    for (const AppNotice& notice : {AppNotice{.text = "Saved"}, AppNotice{.text = "Could not save", .error = true}}) {
        showAppNotice(home, notice);
        auto* banner = host.findChild<NoticeBanner*>();
        ASSERT_NE(banner, nullptr);
        // Asks for what a screen reader would be given: the banner must be an alert, with the
        // notice's text as its name.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(banner);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::AlertMessage);
        EXPECT_EQ(node->text(QAccessible::Name), notice.text);
    }
}

// The card is the notice's own colour laid over the page at its alpha (0xEE): what lies below shows through it
// only that faintly, for a normal and an error notice alike.
TEST_F(NoticeHostTest, TheCardCoversThePageAtItsOwnAlpha) {
    // A filled white page gives a known 255 in each channel below the card, which the blend
    // computed further down relies on.
    home->setAutoFillBackground(true);
    QPalette white = home->palette();
    white.setColor(QPalette::Window, Qt::white);
    home->setPalette(white);
    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "error" : "normal");
        showAppNotice(home, {.text = "Samples loaded", .error = error});
        ASSERT_TRUE(waitForAnimations(host));
        const QWidget* card = bannerCard();
        // Near the left edge at half height, where the card should show its bare colour and not a
        // letter.
        const QPoint inside = card->mapTo(&host, QPoint(6, card->height() / 2));
        const QColor seen = host.grab().toImage().pixelColor(inside);
        const QColor card0 = QColor::fromRgba(error ? 0xEE3A1518 : 0xEE121726);
        const double alpha = card0.alphaF();
        // The usual blend over white. For the normal card, red is 18 and alpha 238/255, so 16.8 +
        // 17 gives 33 after the cut to an integer. The tolerance of 3 below allows for rounding
        // while painting.
        const auto over = [alpha](int channel) { return static_cast<int>(channel * alpha + 255 * (1 - alpha)); };
        EXPECT_NEAR(seen.red(), over(card0.red()), 3);
        EXPECT_NEAR(seen.green(), over(card0.green()), 3);
        EXPECT_NEAR(seen.blue(), over(card0.blue()), 3);
        host.controller().dismiss();
    }
}

// Nothing: no host elsewhere in the application takes the notice (not even the one the widget has just left), its
// action never runs, no window opens and the widget gains no child.
TEST(ShowAppNotice, WithoutAHostDoesNothing) {
    AppNoticeHost elsewhere(new QLabel("page"));
    elsewhere.show();
    // First placed inside the host and then taken out, so that a host remembered from earlier
    // would show up. Without a parent nobody deletes the label, so the unique_ptr takes it over.
    auto* left = new QLabel("left the host", elsewhere.child());
    left->setParent(nullptr);
    const std::unique_ptr<QLabel> leftOwned(left);
    QLabel loose("loose");
    QSignalSpy changed(&elsewhere.controller(), &AppNoticeController::changed);
    // Taken after the label has left the host, since that makes it a top-level widget itself and
    // it would otherwise look like a new window.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    int actions = 0;
    const auto count = [&actions] { ++actions; };

    showAppNotice(&loose, {.text = "nobody sees this", .actionLabel = "Undo", .action = count});
    showAppNotice(left, {.text = "nor this", .actionLabel = "Undo", .action = count});
    showAppNotice(nullptr, "nor this");
    // Gives anything that was queued the chance to appear before the checks say that nothing
    // happened.
    QCoreApplication::processEvents();

    EXPECT_FALSE(elsewhere.controller().current());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(loose.children().isEmpty());
    EXPECT_TRUE(left->children().isEmpty());
    const QWidgetList windowsAfter = QApplication::topLevelWidgets();
    // Compared as sets, because the order of the list carries no meaning.
    EXPECT_EQ(QSet<QWidget*>(windowsAfter.begin(), windowsAfter.end()),
              QSet<QWidget*>(windowsBefore.begin(), windowsBefore.end()))
        << "no window opened";
}

}  // namespace
