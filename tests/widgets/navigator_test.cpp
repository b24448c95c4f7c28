/*
 * Drives a real AppNavigator through pushes, pops, replacements, taps, drags and keys, and checks
 * the stack depth, the futures of the routes, what subscribers hear and what can be seen. The
 * NavigatorTest fixture shows a window of 800 by 600 pixels with one route, home, on it, so a
 * depth of 1 means that just this route is left. Plain routes are pushed without a transition and
 * can be checked at once, while dialogs and sheets are waited for before a pointer is used on
 * them. Work that is queued, such as deferred deletes, is run by settle().
 */
#include <ostream>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "base/when_finished.h"
#include "support/wait_for_animations.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route_observer.h"
#include "widgets/bottom_sheet.h"
#include "widgets/focus_ring.h"
#include "widgets/widget_mounted.h"

namespace {

// The name is both the text and the object name, so a test can look the page up with findChild()
// and also notice when it has been deleted. The label has no parent here: it is handed to the
// navigator, and the tests do not delete it themselves.
QWidget* page(const QString& name) {
    auto* widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

// Remembers what it was told, as "push:<name>" and "pop:<name>".
class RecordingSubscriber : public RouteAware {
public:
    // The route passed in is the one that covers or uncovers the subscriber, not the subscriber's
    // own. Both callbacks append to the same list, so a comparison with it checks the order as
    // well as the names.
    void didPushNext(const AppRoute& next) override { events.push_back("push:" + next.name().toStdString()); }
    void didPopNext(const AppRoute& popped) override { events.push_back("pop:" + popped.name().toStdString()); }
    std::vector<std::string> events;
};

class NavigatorTest : public ::testing::Test {
protected:
    // The window must be shown here because later tests ask isVisible(), which is false for a
    // child of a hidden window. The size matters too: the expected sheet heights are worked out
    // from the 600 pixels.
    NavigatorTest() : navigator(&observer) {
        navigator.resize(800, 600);
        navigator.show();
        navigator.push(RouteKind::Page, page("home"), AppNavigator::Transition::None, "home");
    }

    // Lets queued continuations and deferred deletes run.
    static void settle() {
        // With no event loop running, a plain sendPostedEvents() leaves deferred deletes in the
        // queue, so the second call asks for them by type. Continuations go first, while the
        // objects awaiting deletion still exist. The last call handles window system events and
        // what the first two have posted.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Declared before the navigator, which is given its address: members are destroyed in reverse
    // order, so the observer outlives the navigator that points to it.
    AppRouteObserver observer;
    AppNavigator navigator;
};

// The future from push() stands for the life of the route: it is pending while the route is on the
// stack and is finished by the time pop() returns, with the value given to pop(). No settle() is
// needed for that part.
TEST_F(NavigatorTest, PushPopAndReplaceKeepTheStackAndCompleteEachRouteOnce) {
    QFuture<QVariant> details =
        navigator.push(RouteKind::Page, page("details"), AppNavigator::Transition::None, "details");
    ASSERT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.top()->name(), "details");
    EXPECT_FALSE(details.isFinished());

    EXPECT_TRUE(navigator.pop(QVariant(42)));
    EXPECT_EQ(navigator.depth(), 1);
    // An assertion that stops the test, because result() on an unfinished QFuture would block
    // instead of failing.
    ASSERT_TRUE(details.isFinished());
    EXPECT_EQ(details.result().toInt(), 42);

    // The only route is never popped.
    EXPECT_FALSE(navigator.pop());
    EXPECT_EQ(navigator.depth(), 1);

    // Replacing completes the old route without a value and takes its place.
    QFuture<QVariant> next = navigator.replace(RouteKind::Page, page("world"), AppNavigator::Transition::None, "world");
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->name(), "world");
    // The replaced page may still be waiting for its deletion when replace() returns, so it is
    // looked for after the queue has been emptied.
    settle();
    EXPECT_EQ(navigator.findChild<QLabel*>("home"), nullptr);
    EXPECT_FALSE(next.isFinished());
}

// Takes one button through three states: on the stack, popped but still alive, and deleted. The
// middle state is why a plain null check is not enough for code that resumes after a wait.
TEST_F(NavigatorTest, AWidgetIsMountedWhileItsRouteIsOnTheStack) {
    auto* sheetContent = new QWidget;
    auto* inside = new QPushButton("inside", sheetContent);
    navigator.push(RouteKind::BottomSheet, sheetContent, AppNavigator::Transition::None, "sheet");
    // A QPointer becomes null when the button is deleted, so it can still be asked about after
    // settle(), when a raw pointer would dangle.
    const QPointer<QWidget> watched(inside);
    EXPECT_TRUE(widgetMounted(watched));

    ASSERT_TRUE(navigator.pop());
    // Popped but not deleted yet: no longer mounted.
    ASSERT_FALSE(watched.isNull());
    EXPECT_FALSE(widgetMounted(watched));
    settle();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(widgetMounted(watched));

    // A widget that lies in no navigator has no route to lose, so being alive is enough for it to
    // count as mounted, even though it has not been shown.
    QWidget outside;
    EXPECT_TRUE(widgetMounted(QPointer<QWidget>(&outside)));
}

TEST_F(NavigatorTest, AnAwaitedResultReachesItsContinuationOnlyWhileTheWaiterLives) {
    int seen = 0;
    auto waiter = std::make_unique<QObject>();
    // The waiter is the context of the continuation. The continuation may be queued, so seen is
    // read after settle() and not right after the pop.
    whenFinished(navigator.push(RouteKind::Dialog, page("ask"), AppNavigator::Transition::None, "ask"), waiter.get(),
                 [&seen](const QFuture<QVariant>& done) { seen = done.result().toInt(); });
    navigator.pop(QVariant(7));
    settle();
    EXPECT_EQ(seen, 7);

    whenFinished(navigator.push(RouteKind::Dialog, page("again"), AppNavigator::Transition::None, "again"),
                 waiter.get(), [&seen](const QFuture<QVariant>& done) { seen = done.result().toInt(); });
    // The waiter goes before the route does. The pop still finishes the future with 9, but the
    // continuation must not run, so seen keeps the 7 from the first half.
    waiter.reset();
    navigator.pop(QVariant(9));
    settle();
    EXPECT_EQ(seen, 7);
}

TEST_F(NavigatorTest, SubscribersHearPushesDirectlyOverTheirRouteAndThePopThatUncoversIt) {
    RecordingSubscriber world;
    // The subscription is tied to the route that is on top at this moment, home, and stays with it
    // while other routes come and go above.
    observer.subscribe(&world, navigator.top());

    navigator.push(RouteKind::Page, page("chat"), AppNavigator::Transition::None, "chat");
    // Pushed over "chat", not over the subscriber's route.
    navigator.push(RouteKind::BottomSheet, page("sheet"), AppNavigator::Transition::None, "sheet");
    navigator.pop();
    navigator.pop();
    navigator.push(RouteKind::Dialog, page("dialog"), AppNavigator::Transition::None, "dialog");
    navigator.pop();

    // Six calls lead to four events. Pushing the sheet covers chat and popping it uncovers chat,
    // so neither concerns home; the push and pop of chat and of the dialog do.
    EXPECT_EQ(world.events, (std::vector<std::string>{"push:chat", "pop:chat", "push:dialog", "pop:dialog"}));
}

TEST_F(NavigatorTest, UnsubscribeRemovesTheSubscriberFromEveryRoute) {
    RecordingSubscriber subscriber;
    observer.subscribe(&subscriber, navigator.top());
    navigator.push(RouteKind::Page, page("second"), AppNavigator::Transition::None, "second");
    observer.subscribe(&subscriber, navigator.top());
    // Home was still subscribed when the second page was pushed, so that push has been recorded.
    // Clearing the list leaves room just for what happens after unsubscribe().
    subscriber.events.clear();

    // The call names no route, so it has to find the subscriber on both home and second. The two
    // pops below then uncover second and home in turn, which would show a subscription left on
    // either one.
    observer.unsubscribe(&subscriber);
    navigator.push(RouteKind::Page, page("third"), AppNavigator::Transition::None, "third");
    navigator.pop();
    navigator.pop();
    EXPECT_TRUE(subscriber.events.empty());
}

TEST_F(NavigatorTest, ReplaceNotifiesNobody) {
    RecordingSubscriber subscriber;
    observer.subscribe(&subscriber, navigator.top());
    navigator.push(RouteKind::Page, page("splash"), AppNavigator::Transition::None, "splash");
    subscriber.events.clear();
    // Home lies directly under the replaced route, so a replace carried out as an ordinary pop and
    // push would be heard as "pop:splash" and "push:world". The list must stay empty instead.
    navigator.replace(RouteKind::Page, page("world"), AppNavigator::Transition::None, "world");
    EXPECT_TRUE(subscriber.events.empty());
}

TEST_F(NavigatorTest, OpaqueRoutesHideWhatLiesBelowAndPopupsLeaveItVisible) {
    QWidget* home = navigator.findChild<QLabel*>("home");
    navigator.push(RouteKind::BottomSheet, page("sheet"), AppNavigator::Transition::None, "sheet");
    EXPECT_TRUE(home->isVisible());
    // The page covers the sheet and, two levels down, home. Both must be hidden, so visibility is
    // settled for the whole stack below an opaque route and not just for its neighbour. Popping
    // the page brings both back, since a sheet is no reason to hide home.
    navigator.push(RouteKind::Page, page("page"), AppNavigator::Transition::None, "page");
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(navigator.findChild<QLabel*>("sheet")->isVisible());
    navigator.pop();
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(navigator.findChild<QLabel*>("sheet")->isVisible());
}

TEST_F(NavigatorTest, ClosingARouteFromInsideItPopsTheRoutesAboveFirst) {
    auto* holder = new QWidget;
    auto* button = new QLabel("inside", holder);
    QFuture<QVariant> lower = navigator.push(RouteKind::Page, holder, AppNavigator::Transition::None, "lower");
    QFuture<QVariant> upper = navigator.push(RouteKind::Dialog, page("upper"), AppNavigator::Transition::None, "upper");

    // The route is found from the button's place in the widget tree, and it is not the top one.
    // The dialog above goes first and finishes with an invalid QVariant, then the button's own
    // route finishes with "done", which takes the depth from 3 to 1.
    EXPECT_TRUE(closeRoute(button, QVariant("done")));
    EXPECT_EQ(navigator.depth(), 1);
    ASSERT_TRUE(upper.isFinished());
    EXPECT_FALSE(upper.result().isValid());
    ASSERT_TRUE(lower.isFinished());
    EXPECT_EQ(lower.result().toString(), "done");

    QLabel orphan("orphan");
    // A widget inside no route has nothing to close, and the caller learns this from the returned
    // false.
    EXPECT_FALSE(closeRoute(&orphan));
}

TEST_F(NavigatorTest, ATapOnTheScrimDismissesADismissibleRouteOnly) {
    QFuture<QVariant> dialog = showAppDialog(
        &navigator,
        {.title = "Delete?", .message = "Gone for good.", .actions = {{"Cancel", 0}, {"Delete", 1, true, true}}});
    ASSERT_EQ(navigator.depth(), 2);
    ASSERT_TRUE(waitForAnimations(navigator));
    // Five pixels in from the corner lies beside the centred card, so childAt() finds what
    // surrounds the dialog. A dismissal by tap finishes the future with an invalid QVariant, which
    // a caller can tell from the number of a pressed button.
    QTest::mouseClick(navigator.childAt(5, 5), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(navigator.depth(), 1);
    ASSERT_TRUE(dialog.isFinished());
    EXPECT_FALSE(dialog.result().isValid());

    QFuture<QVariant> kept =
        showAppDialog(&navigator, {.title = "Must answer", .actions = {{"OK", 1, true}}, .dismissible = false});
    ASSERT_TRUE(waitForAnimations(navigator));
    QTest::mouseClick(navigator.childAt(5, 5), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(navigator.depth(), 2);
    // The search gives no object name and so takes the first push button in the tree. It depends
    // on no other button, for instance one of the dismissed dialog, being found before OK.
    auto* ok = navigator.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(kept.isFinished());
    // The number listed beside the button's label is the result of the dialog: pressing OK gives
    // 1.
    EXPECT_EQ(kept.result().toInt(), 1);
}

// A resize places every route again: the scrim must stay between the page and the dialog, shading the page and
// taking the taps beside the dialog.
TEST_F(NavigatorTest, AfterAResizeTheScrimStillShadesThePageAndATapOnItDismissesTheDialog) {
    QWidget* opaque = page("opaque");
    // A label does not paint its background by default. Filled with its window colour, the page
    // has a known colour at the corner, and a pixel that differs from it must have been shaded.
    opaque->setAutoFillBackground(true);
    navigator.push(RouteKind::Page, opaque, AppNavigator::Transition::None, "opaque");
    QFuture<QVariant> dialog =
        showAppDialog(&navigator, {.title = "Delete?", .actions = {{"Cancel", 0}, {"Delete", 1, true, true}}});
    ASSERT_TRUE(waitForAnimations(navigator));
    // This pixel is the reference for the check after the resize. It is compared as a colour name
    // so that a failure prints something readable, and it must first differ from the bare page, or
    // the later equality would prove nothing.
    const std::string shaded = navigator.grab().toImage().pixelColor(5, 5).name().toStdString();
    ASSERT_NE(shaded, opaque->palette().color(QPalette::Window).name().toStdString()) << "the scrim shades the page";

    navigator.resize(440, 600);
    settle();
    EXPECT_EQ(navigator.grab().toImage().pixelColor(5, 5).name().toStdString(), shaded);
    // Sent to the window and not to a chosen widget, so Qt's own hit testing decides who gets the
    // tap. If the scrim had slipped below the page, the page would take it and the depth would
    // stay 3.
    QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(navigator.depth(), 2) << "the tap beside the dialog dismissed it";
    ASSERT_TRUE(dialog.isFinished());
    EXPECT_FALSE(dialog.result().isValid());
}

// A drag of the sheet's grip: pressed, moved once by `distance` pixels (negative: upwards) after `durationMs` of
// event time, and released there. The events are sent back to back, so only their timestamps tell the speed.
struct SheetDrag {
    // Becomes the last part of the test's name, so it must be unique within the table and consist
    // of characters that GoogleTest accepts in a name.
    const char* name;
    int distance;
    quint64 durationMs;
    bool closes;
};

// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of the struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const SheetDrag& drag, std::ostream* os) {
    *os << drag.distance << " px in " << drag.durationMs << " ms";
}

// The buttons argument holds those still down after the event: the left one for the press and the
// move, none for the release. Sending the event directly skips hit testing, so the frame gets it
// wherever the point lies.
void sendSheetMouse(QWidget* frame, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, quint64 timestamp) {
    QMouseEvent event(type, QPointF(at), frame->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, {});
    event.setTimestamp(timestamp);
    QApplication::sendEvent(frame, &event);
}

// Drags the sheet's handle down by `distance` pixels in `durationMs` of event time, and lets go.
void dragSheetHandle(QWidget* frame, int distance, quint64 durationMs, quint64 pressedAt) {
    // In the middle of the sheet and 8 pixels below its top edge, in the frame's own coordinates.
    const QPoint grip(frame->width() / 2, 8);
    const QPoint end = grip + QPoint(0, distance);
    // The release repeats the place and time of the move, so the speed is simply the distance
    // divided by the duration: 60 pixels in 20 ms make 3 pixels a millisecond.
    sendSheetMouse(frame, QEvent::MouseButtonPress, grip, Qt::LeftButton, pressedAt);
    sendSheetMouse(frame, QEvent::MouseMove, end, Qt::LeftButton, pressedAt + durationMs);
    sendSheetMouse(frame, QEvent::MouseButtonRelease, end, Qt::NoButton, pressedAt + durationMs);
}

// Joins the fixture's window to a table of drags, so each row runs against a fresh navigator.
class BottomSheetDragTest : public NavigatorTest, public ::testing::WithParamInterface<SheetDrag> {};

TEST_P(BottomSheetDragTest, TheSheetClosesAfterALongDragOrAFlingAndSettlesBackOtherwise) {
    auto* content = page("sheet content");
    content->setFixedHeight(300);
    QFuture<QVariant> sheet = showBottomSheet(&navigator, content);
    ASSERT_TRUE(waitForAnimations(navigator));
    auto* frame = navigator.findChild<QWidget*>("bottomSheet");
    ASSERT_NE(frame, nullptr);
    // Kept from before the drag, because a drag that does not close the sheet must bring it back
    // to exactly this place.
    const int rest = frame->y();
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so a sheet touching
    // the lower edge of a 600-pixel window has 599 here.
    EXPECT_EQ(frame->geometry().bottom(), navigator.height() - 1);

    const SheetDrag& drag = GetParam();
    dragSheetHandle(frame, drag.distance, drag.durationMs, 500'000);

    // By the limits given at the table, 80 pixels in 100 ms are 0.8 a millisecond and short of
    // 107, so the sheet stays. 5 pixels in 1 ms are a fling, and 200 pixels in 5000 ms are slow
    // but past 107, so both close it. An upward flick of 60 pixels in 5 ms is fast, yet in the
    // wrong direction. The outcome is read without waiting.
    if (drag.closes) {
        EXPECT_EQ(navigator.depth(), 1);
        EXPECT_TRUE(sheet.isFinished());
    } else {
        EXPECT_EQ(frame->y(), rest);
        EXPECT_EQ(navigator.depth(), 2);
        EXPECT_FALSE(sheet.isFinished());
    }
}

// The sheet is 322 pixels high, so a third of it is 107; a fling is faster than 1.2 pixels a millisecond.
INSTANTIATE_TEST_SUITE_P(Drags, BottomSheetDragTest,
                         ::testing::Values(SheetDrag{"SlowAndShortSettlesBack", 5, 50, false},
                                           SheetDrag{"ShortButUnhurriedSettlesBack", 80, 100, false},
                                           SheetDrag{"UpwardsFlickSettlesBack", -60, 5, false},
                                           SheetDrag{"FastAndShortIsAFling", 5, 1, true},
                                           SheetDrag{"QuickFlickIsAFling", 60, 20, true},
                                           SheetDrag{"SlowButPastAThirdCloses", 200, 5'000, true}),
                         [](const ::testing::TestParamInfo<SheetDrag>& info) { return std::string(info.param.name); });

// A drag of a sheet with a draggable extent: 35..90 % of the 600-pixel window, opening at 55 % (330 pixels).
struct SheetExtentDrag {
    const char* name;
    int distance;
    quint64 durationMs;
    // Rows that close the sheet carry a height of 0, which the test does not read.
    bool closes;
    int height;  // the sheet's height afterwards, when it stays
};

void PrintTo(const SheetExtentDrag& drag, std::ostream* os) {
    *os << drag.distance << " px in " << drag.durationMs << " ms";
}

using BottomSheetExtentDragTest = NavigatorTest;

TEST_F(BottomSheetExtentDragTest, ASheetWithADraggableExtentOpensAtItsInitialHeightWhateverItsContent) {
    auto* content = page("short content");
    // Much less than the 330 pixels expected below, so a sheet that took its height from its
    // content would fail.
    content->setFixedHeight(40);
    QFuture<QVariant> sheet =
        showBottomSheet(&navigator, content, {.draggableExtent = BottomSheetExtent{0.35, 0.55, 0.9}});
    ASSERT_TRUE(waitForAnimations(navigator));
    auto* frame = navigator.findChild<QWidget*>("bottomSheet");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->height(), 330);
    EXPECT_EQ(frame->geometry().bottom(), navigator.height() - 1);
    // The sheet keeps its part of the window's height when the window changes.
    navigator.resize(800, 400);
    // The opening part of the height is applied again to the new window: 0.55 of 400 is 220.
    EXPECT_EQ(frame->height(), 220);
    EXPECT_EQ(frame->geometry().bottom(), navigator.height() - 1);
    EXPECT_FALSE(sheet.isFinished());
}

class BottomSheetExtentDrags : public NavigatorTest, public ::testing::WithParamInterface<SheetExtentDrag> {};

TEST_P(BottomSheetExtentDrags, TheDragResizesTheSheetWithinItsRangeAndClosesItBelow) {
    QFuture<QVariant> sheet =
        showBottomSheet(&navigator, page("tall sheet"), {.draggableExtent = BottomSheetExtent{0.35, 0.55, 0.9}});
    ASSERT_TRUE(waitForAnimations(navigator));
    auto* frame = navigator.findChild<QWidget*>("bottomSheet");
    ASSERT_NE(frame, nullptr);
    // The heights in the table start from this one, so there is no point in dragging if it is
    // wrong.
    ASSERT_EQ(frame->height(), 330);

    // A drag by d pixels turns 330 into 330 - d: -120 gives 450 and 90 gives 240. Dragged by -400
    // it would be 730 and is held at 540. At 120 it is exactly 210 and stays; at 150 it would be
    // 180, below the range, and closes. A fling of 30 pixels in 5 ms closes it although 300 lies
    // within the range.
    const SheetExtentDrag& drag = GetParam();
    dragSheetHandle(frame, drag.distance, drag.durationMs, 700'000);

    if (drag.closes) {
        EXPECT_EQ(navigator.depth(), 1);
        EXPECT_TRUE(sheet.isFinished());
        // The frame of a closed sheet may already be deleted, so the checks below must not touch
        // it.
        return;
    }
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_FALSE(sheet.isFinished());
    EXPECT_EQ(frame->height(), drag.height);
    EXPECT_EQ(frame->geometry().bottom(), navigator.height() - 1);
    // The new height holds when the navigator lays its routes out again.
    navigator.resize(800, 601);
    // Two resizes are needed: asking for the size the window already has would cause no new
    // layout. Returning to 600 makes the expected height comparable again.
    navigator.resize(800, 600);
    EXPECT_EQ(frame->height(), drag.height);
}

// 35 % is 210 pixels, 90 % is 540; a fling is faster than 1.2 pixels a millisecond.
INSTANTIATE_TEST_SUITE_P(Drags, BottomSheetExtentDrags,
                         ::testing::Values(SheetExtentDrag{"UpGrows", -120, 1'000, false, 450},
                                           SheetExtentDrag{"FarUpStopsAtTheTop", -400, 1'000, false, 540},
                                           SheetExtentDrag{"QuickFlickUpGrows", -60, 5, false, 390},
                                           SheetExtentDrag{"DownShrinks", 90, 1'000, false, 240},
                                           SheetExtentDrag{"DownToTheBottomOfTheRangeStays", 120, 1'000, false, 210},
                                           SheetExtentDrag{"BelowTheRangeCloses", 150, 1'000, true, 0},
                                           SheetExtentDrag{"FlingDownCloses", 30, 5, true, 0}),
                         [](const ::testing::TestParamInfo<SheetExtentDrag>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NavigatorTest, EscapeClosesADialog) {
    QFuture<QVariant> dialog = showAppDialog(&navigator, {.title = "Hello", .actions = {{"OK", 1, true}}});
    auto* card = navigator.findChild<QWidget*>("appDialog");
    ASSERT_NE(card, nullptr);
    // Centred at its own width, which is at least its minimum.
    EXPECT_EQ(card->geometry().center().x(), navigator.rect().center().x());
    // Sent straight to the card, so this test needs neither an active window nor the keyboard
    // focus.
    QTest::keyClick(card, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isFinished());
}

// The navigator is not shown here: both lookups go by the widget's place in the tree and do not
// depend on visibility.
TEST(NavigatorLookup, WidgetsFindTheNavigatorAboveThemAndNothingElse) {
    AppRouteObserver observer;
    AppNavigator navigator(&observer);
    auto* content = new QWidget;
    auto* inner = new QWidget(content);
    navigator.push(RouteKind::Page, content, AppNavigator::Transition::None);
    EXPECT_EQ(AppNavigator::of(inner), &navigator);
    EXPECT_EQ(navigator.routeOf(inner), navigator.top());
    QWidget loose;
    EXPECT_EQ(AppNavigator::of(&loose), nullptr);
    // With no navigator to show the dialog, the future comes back already finished, so a caller
    // that waits for an answer is not left hanging.
    EXPECT_TRUE(showAppDialog(&loose, {.title = "nowhere"}).isFinished());
}

}  // namespace

namespace {

// The keys every route shares, sent through the window to whatever has the focus.
class NavigatorKeysTest : public NavigatorTest {
protected:
    // Key events sent to a window go on to its focus widget, and Qt gives the focus to a widget
    // only in an active window. EXPECT is used because the ASSERT macros return from the function,
    // which a constructor does not permit.
    NavigatorKeysTest() {
        navigator.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }

    // Goes through the window so that the key takes the same way as a real one, then lets queued
    // effects run before the caller checks anything.
    void key(Qt::Key pressed) {
        QTest::keyClick(navigator.windowHandle(), pressed);
        settle();
    }
};

TEST_F(NavigatorKeysTest, EnterPressesTheFocusedButtonAsSpaceDoes) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* first = new QPushButton("First");
    auto* second = new QPushButton("Second");
    auto* field = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(field);
    navigator.push(RouteKind::Page, content, AppNavigator::Transition::None, "buttons");
    settle();
    QSignalSpy firstClicks(first, &QPushButton::clicked);
    QSignalSpy secondClicks(second, &QPushButton::clicked);
    // The reason matters: a focus that arrives by Tab is the kind the ring is drawn for.
    second->setFocus(Qt::TabFocusReason);
    for (const Qt::Key pressed : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        key(pressed);
    }
    EXPECT_EQ(secondClicks.count(), 3);
    EXPECT_EQ(firstClicks.count(), 0);
    auto* ring = navigator.findChild<QWidget*>("focusRing");
    ASSERT_NE(ring, nullptr) << "the focus taken by Tab is drawn";
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(second->geometry()));

    // A field keeps its Enter, and draws its own focus.
    QSignalSpy submitted(field, &QLineEdit::returnPressed);
    field->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    // The field gets the same Tab reason as the button did, yet the key submits the field once,
    // presses no button and leaves the ring hidden.
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(secondClicks.count(), 3);
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(NavigatorKeysTest, EscapeGoesBackAsThePagesBackDoes) {
    // A page with a Back button: Escape presses it, whatever it does.
    auto* content = new QWidget;
    auto* back = new QPushButton("Back", content);
    int backs = 0;
    QObject::connect(back, &QPushButton::clicked, [&] { ++backs; });
    auto* other = new QPushButton("Other", content);
    other->move(0, 60);
    navigator.push(RouteKind::Page, content, AppNavigator::Transition::None, "with back");
    settle();
    // The focus is put on the other button, so Back must be found by what it is and not by having
    // the focus.
    other->setFocus();
    key(Qt::Key_Escape);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(navigator.depth(), 2) << "the Back button decides";

    // A sheet without one is closed; a page without one and the first route stay.
    QFuture<QVariant> sheet = showBottomSheet(content, new QLabel("sheet"));
    ASSERT_TRUE(waitForAnimations(navigator));
    ASSERT_EQ(navigator.depth(), 3);
    key(Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_TRUE(sheet.isFinished());
    // Takes the page with the Back button away, so that the next Escape meets a page that has
    // none.
    navigator.pop();
    navigator.push(RouteKind::Page, page("plain"), AppNavigator::Transition::None, "plain");
    settle();
    key(Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 2);
    navigator.pop();
    key(Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorKeysTest, TheRingShowsWhereTheKeyboardMovedTheFocusAndIsNotCutByAMaskedLayer) {
    auto* content = new QWidget;
    auto* download = new QPushButton("Download", content);
    auto* next = new QPushButton("Next", content);
    next->move(0, 60);
    // A layer that takes the pointer only over its button, as the world's top bar does; the button sits in a row of
    // the layer.
    auto* bar = new QWidget(content);
    bar->setGeometry(0, 120, 400, 60);
    auto* row = new QWidget(bar);
    row->setGeometry(100, 0, 60, 60);
    auto* audio = new QPushButton("Audio", row);
    audio->setGeometry(4, 4, 52, 52);
    // A mask is given in the coordinates of the widget it cuts. The button's geometry is relative
    // to the row, so it is moved by the row's position: (4, 4) in the row becomes (104, 4) in the
    // bar.
    bar->setMask(QRegion(audio->geometry().translated(row->pos())));
    QObject::connect(download, &QPushButton::clicked, download, [download] { download->setEnabled(false); });
    navigator.push(RouteKind::Page, content, AppNavigator::Transition::None, "buttons");
    settle();
    // The mouse reason keeps the ring from appearing before the press that is being tested.
    download->setFocus(Qt::MouseFocusReason);

    // The pressed button turns itself off and hands the focus on with a Tab reason: no ring.
    QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, download->mapTo(&navigator, QPoint(10, 10)));
    settle();
    ASSERT_EQ(QApplication::focusWidget(), next);
    auto* ring = navigator.findChild<FocusRing*>("focusRing");
    // A ring that has not been created yet is as good as a hidden one, so both pass.
    EXPECT_TRUE(ring == nullptr || !ring->isVisible()) << "a pointer press moved the ring";

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), audio);
    // Looked up again, because the Tab press may be what created the ring.
    ring = navigator.findChild<FocusRing*>("focusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(ring->parentWidget() == bar || bar->isAncestorOf(ring)) << "the masked layer would cut the ring";
    // The ring and the button have different parents, so both rectangles are brought into the
    // navigator's coordinates before they are compared.
    const QRect around(ring->mapTo(&navigator, QPoint(0, 0)), ring->size());
    EXPECT_TRUE(around.contains(QRect(audio->mapTo(&navigator, QPoint(0, 0)), audio->size()))) << around.x();
}

TEST_F(NavigatorKeysTest, EscapeClosesAFullScreenPanelAndAPanelOnAPageByTheirClose) {
    // A full-screen panel: its Close closes it.
    auto* panel = new QWidget;
    auto* close = new QToolButton(panel);
    // This button is known as Close by its tool tip, the one further down by its accessible name,
    // so the test covers both ways of recognising it.
    close->setToolTip("Close");
    QObject::connect(close, &QToolButton::clicked, panel, [panel] { closeRoute(panel); });
    navigator.push(RouteKind::FullscreenDialog, panel, AppNavigator::Transition::None, "panel");
    settle();
    key(Qt::Key_Escape);
    // Polled for up to five seconds, since the route may still be on its way out when key()
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([this] { return navigator.depth() == 1; }, 5000));

    // A panel laid over a page: its Close goes first.
    auto* content = new QWidget;
    auto* laid = new QToolButton(content);
    laid->setAccessibleName("Close");
    int closes = 0;
    QObject::connect(laid, &QToolButton::clicked, [&] { ++closes; });
    navigator.push(RouteKind::Page, content, AppNavigator::Transition::None, "page");
    settle();
    key(Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    // The handler just counts, so the page is still there: Escape pressed the button and did not
    // pop the route as well.
    EXPECT_EQ(navigator.depth(), 2);
}

}  // namespace
