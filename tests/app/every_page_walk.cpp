#include "every_page_walk.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/chat_background_runner.h"
#include "engine/kessal_engine.h"
#include "hub_pages_as_wired.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/player_surface_hud_button.h"
#include "multiverse/ui/world_bar_button.h"
#include "support/standin_models.h"
#include "widgets/app_route.h"

namespace {

KessalJson chatTurns() {
    return KessalJson::array({KessalJson{{"user", "hi"}, {"assistant", "hello"}}});
}

}  // namespace

void EveryPageWalkTest::SetUp() {
    // A shell without a session has no runtime folder, which Qt would warn about.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    standin::reset();
    AIChatController::forgetMeshCursorsForTesting();
    // The thread's model, so the chat can start threads and send.
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kModel));
    OnboardingGate::resetForTesting();
    const QWidget outsideAnyNavigator;
    OnboardingGate::maybeShow(&outsideAnyNavigator, nullptr);
    m_world.onboarding.setHatchIntroSeen(true);

    // A thread to find on the chat home.
    AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(kModel), "Moth notes", chatTurns(), nullptr, {});

    // The pages are wired before the app exists, since its world page is built from m_hubPages. A
    // world page made by this function is not stored in m_page, which keeps naming the one the app
    // itself asked for.
    wireHubPagesAsTheAppDoes(m_hubPages, [this] { return new MultiversePage(m_world.services(), m_hubPages); });
    m_app = std::make_unique<ZoziZadivoApp>(
        [this] {
            m_page = new MultiversePage(m_world.services(), m_hubPages);
            return m_page;
        },
        std::make_unique<NoWakeLock>());
    m_app->resize(1280, 800);
    m_app->show();
    // Keys are sent to the window and delivered to whatever has the focus in it, so it has to be
    // active before the walk begins.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return worldReady(); }, kWaitMs));
}

void EveryPageWalkTest::TearDown() {
    // The app goes first, and the deletions it posted are run next, so that its pages are gone
    // before the waits for workers and engine handles below.
    m_app.reset();
    runPostedWork();
    // The jobs a closed chat page left to its worker end before the next test moves the save folder.
    ChatBackgroundRunner::waitForLeftWorkers();
    // Every handle opened during the walk has to end. This is an expectation and not an assertion,
    // so the gate is still reset after a failure.
    EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
    OnboardingGate::resetForTesting();
}

void EveryPageWalkTest::runPostedWork() {
    // Handling one event can post another, so several rounds are made. The deferred deletions need
    // their own call, because Qt does not run them from the plain one when no event loop has been
    // entered since. Timers and worker threads are not waited for here.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void EveryPageWalkTest::tap(QWidget* widget) {
    // A failed assertion returns from tap() only. The caller carries on, and walk() stops at its
    // next check for a fatal failure.
    ASSERT_NE(widget, nullptr);
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        // Only the nearest scroll area is moved; the search ends there.
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(widget);
            break;
        }
    }
    QWindow* handle = m_app->windowHandle();
    // Taken after the scrolling, which may have moved the widget. A 40 by 20 widget at (100, 50)
    // in the window has its centre at (19, 9), so the press lands on (119, 59).
    const QPoint at = widget->mapTo(m_app.get(), widget->rect().center());
    // Sent to the window and not to the widget, so Qt chooses the receiver by position, and
    // something lying over the widget gets the press as it would from a user.
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    QTest::qWait(20);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    runPostedWork();
}

void EveryPageWalkTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_app->windowHandle(), key, modifiers);
    runPostedWork();
}

QWidget* EveryPageWalkTest::topContent() const {
    // Null while the navigator has no top route, which lets callers poll this during a change of
    // route.
    const AppRoute* top = m_app->navigator().top();
    return top != nullptr ? top->content() : nullptr;
}

AIChatPage* EveryPageWalkTest::chatPage() const {
    return qobject_cast<AIChatPage*>(topContent());
}

namespace {

// The first shown widget of the type inside the root; null before there is one.
template <typename Widget>
Widget* shownIn(QWidget* root) {
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

MultiverseDockSlot* EveryPageWalkTest::dockSlot(DockSlotKind kind) const {
    // The dock is used without a null check, so the world page must already have one. A slot of
    // the right kind that is hidden is passed over.
    for (MultiverseDockSlot* slot : m_page->findChild<MultiversePlanetDock*>()->slotButtons()) {
        if (slot->spec().kind == kind && slot->isVisible()) {
            return slot;
        }
    }
    return nullptr;
}

MenuActionRow* EveryPageWalkTest::browseRow(const QString& title) const {
    QWidget* panel = m_page->findChild<MultiverseAppsPanel*>();
    // The panel may not exist before Browse has opened; an empty list then gives null, and the
    // caller can keep polling.
    for (MenuActionRow* row : panel != nullptr ? panel->findChildren<MenuActionRow*>() : QList<MenuActionRow*>()) {
        if (row->title() == title && row->isVisible()) {
            return row;
        }
    }
    return nullptr;
}

// Taps the dock's Browse slot, waits for the row and taps it. The result is always null, because
// the row may open a route or a panel in the world page; callers find the opened widget through
// pushed() or overlay().
QWidget* EveryPageWalkTest::openFromBrowse(const char* row) {
    tap(dockSlot(DockSlotKind::browse));
    EXPECT_TRUE(QTest::qWaitFor([&] { return browseRow(row) != nullptr; }, kWaitMs)) << row;
    tap(browseRow(row));
    return nullptr;
}

// Nothing is opened here: each entry holds functions that walk() calls later. The helpers are
// therefore copied into the entries, as they are locals that end with this call, and the entries
// may be used only while m_app lives.
std::vector<EveryPageWalkTest::Stop> EveryPageWalkTest::stops() {
    AppNavigator& navigator = m_app->navigator();
    const auto atDepth = [&navigator](int depth) { return [&navigator, depth] { return navigator.depth() == depth; }; };
    const auto worldShown = [this, &navigator] { return navigator.depth() == 1 && worldReady(); };
    // A route pushed over the one below, once its content shows.
    const auto pushed = [this, &navigator](int depth) {
        // Depth 1 is the world, 2 a page or sheet over it, 3 a sheet over that page. The content
        // has to exist before its visibility can be asked for, hence two waits.
        EXPECT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == depth && topContent() != nullptr; }, kWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([this] { return topContent()->isVisible(); }, kWaitMs));
        return topContent();
    };
    const auto browsePage = [this, pushed](const char* row) {
        return [this, pushed, row] {
            openFromBrowse(row);
            QWidget* page = pushed(2);
            // The page's boot and first polls.
            QTest::qWait(300);
            return page;
        };
    };
    // For panels that live inside the world page and add no route. The finder runs anew on each
    // poll because the panel may be created late; if it never shows, the null reaches the
    // assertion in walk().
    const auto overlay = [this](auto find) {
        return [this, find] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return find() != nullptr && find()->isVisible(); }, kWaitMs));
            return static_cast<QWidget*>(find());
        };
    };
    const auto chatShows = [this](std::function<bool(const AIChatState&)> holds) {
        // No chat page on top counts as not holding, so the condition can be polled while routes
        // change.
        return [this, holds] { return chatPage() != nullptr && holds(chatPage()->controller().state()); };
    };
    const auto chatHome = [](const AIChatState& state) {
        return std::holds_alternative<chat_session::Home>(state.open);
    };
    const auto hudButton = [this](HudAction action) -> QWidget* {
        for (PlayerSurfaceHudButton* button : m_page->findChildren<PlayerSurfaceHudButton*>()) {
            if (button->isVisible() && button->spec().action == action) {
                return button;
            }
        }
        return nullptr;
    };
    const auto appBarButton = [this](const QString& tip) -> QWidget* {
        for (QToolButton* button : topContent()->findChildren<QToolButton*>()) {
            if (button->isVisible() && button->toolTip() == tip) {
                return button;
            }
        }
        return nullptr;
    };

    return {
        {"the world", [this] { return m_page; }, false, {}},
        {"Browse",
         [this, overlay] {
             tap(dockSlot(DockSlotKind::browse));
             // overlay() gives back a function, so it is called at once to get the panel.
             return overlay([this] { return shownIn<MultiverseAppsPanel>(m_page); })();
         },
         true, [this] { return m_page->state().dockSheet == MultiverseDockSheet::none; }},
        {"the construct host panel",
         [this, overlay] {
             openFromBrowse("Planet construct");
             return overlay([this] { return shownIn<ConstructPlanetPanel>(m_page); })();
         },
         true, [this] { return !m_page->state().constructPanelOpen; }},
        {"the poll panel",
         [this, overlay] {
             // The poll panel is a dock sheet like Browse and is left when no sheet is open,
             // whereas the construct panel has a flag of its own.
             openFromBrowse("Swarm poll");
             return overlay([this] { return shownIn<MultiversePollPanel>(m_page); })();
         },
         true, [this] { return m_page->state().dockSheet == MultiverseDockSheet::none; }},
        {"the audio panel",
         [this, pushed] {
             tap(m_page->findChild<MultiverseTopChrome*>()->audioButton());
             return pushed(2);
         },
         true, worldShown},
        {"the planet settings sheet",
         [this, pushed] {
             tap(m_page->findChild<MultiverseTopChrome*>()->tuneButton());
             return pushed(2);
         },
         true, worldShown},
        {"Scene gallery", browsePage("Scene gallery"), false, worldShown},
        {"Character Creator", browsePage("Character Creator"), false, worldShown},
        {"AI Models", browsePage("AI Models"), false, worldShown},
        {"Model sync", browsePage("Model sync"), false, worldShown},
        {"MORVI", browsePage("MORVI"), false, worldShown},
        {"ISO Telemetry",
         [browsePage] {
             // A project to find in its list.
             KessalEngine::instance().inferReportCreateProject("Bench", false, "");
             return browsePage("ISO Telemetry")();
         },
         false, worldShown},
        {"the chat home's threads",
         [this, pushed] {
             // The chat home has no leaving condition and stays open beneath the places that
             // follow, up to the surface. The thread and library awaited here are what those
             // places open.
             tap(dockSlot(DockSlotKind::chat));
             QWidget* page = pushed(2);
             EXPECT_TRUE(QTest::qWaitFor([this] { return !chatPage()->controller().state().loading; }, kWaitMs));
             // A library with a chat, once the chat has given the engine its save folder.
             m_library = QString::fromStdString(KessalEngine::instance().ragCreateProject("Notes"));
             EXPECT_FALSE(m_library.isEmpty());
             AIProjectStorage::saveChat("chat_1", m_library, QString(kModel), QStringLiteral("Small"), chatTurns(),
                                        nullptr);
             // The library and its chat were saved past the controller, so it has to read the
             // lists again before they can show.
             chatPage()->controller().refreshAll();
             EXPECT_TRUE(
                 QTest::qWaitFor([this] { return !chatPage()->controller().state().threads.empty(); }, kWaitMs));
             EXPECT_TRUE(
                 QTest::qWaitFor([this] { return !chatPage()->controller().state().projects.empty(); }, kWaitMs));
             runPostedWork();
             return page;
         },
         false,
         {}},
        {"the new-thread sheet",
         [this, pushed] {
             // If no such button is shown nothing is tapped, and pushed(3) reports it by running
             // out of time.
             for (QAbstractButton* button : topContent()->findChildren<QAbstractButton*>()) {
                 if (button->isVisible() && button->text() == "New zarnik thread") {
                     tap(button);
                     break;
                 }
             }
             return pushed(3);
         },
         true, atDepth(2)},
        {"a thread",
         [this, chatShows] {
             // Takes the first thread, which the chat home's entry has waited for. Opening it
             // changes the chat page's state and adds no route, so leaving is judged by the state
             // being home again and not by depth.
             chatPage()->navigation().openZarnikThread(chatPage()->controller().state().threads.front());
             // The thread can be open while its conversation is still being read, so both are
             // awaited before the check looks at it.
             EXPECT_TRUE(QTest::qWaitFor(chatShows([](const AIChatState& state) {
                                             return state.inZarnikChat() && !state.conversationReading();
                                         }),
                                         kWaitMs));
             runPostedWork();
             return topContent();
         },
         false, chatShows(chatHome)},
        {"the chat home's libraries",
         [this] {
             auto* tabs = topContent()->findChild<QTabBar*>();
             // One tab has to be hit, and tap() would press the centre of the whole bar. The
             // rectangle is in the bar's own coordinates, so the click goes to the bar.
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
             runPostedWork();
             return topContent();
         },
         false,
         {}},
        {"a library",
         [this, chatShows] {
             chatPage()->navigation().openFolder(m_library);
             EXPECT_TRUE(QTest::qWaitFor(
                 chatShows([](const AIChatState& state) { return !state.projectChats.empty(); }), kWaitMs));
             runPostedWork();
             return topContent();
         },
         false,
         {}},
        {"a library's chat",
         [this, chatShows] {
             // Relies on the previous entry, which waited until the library's chats were listed.
             chatPage()->navigation().selectChat(chatPage()->controller().state().projectChats.front());
             EXPECT_TRUE(QTest::qWaitFor(chatShows([](const AIChatState& state) {
                                             return state.chatId().has_value() && !state.conversationReading();
                                         }),
                                         kWaitMs));
             runPostedWork();
             return topContent();
         },
         false,
         {}},
        {"the inference settings sheet",
         [this, pushed, appBarButton] {
             // Opened over the library's chat, so Escape must bring the depth from 3 back to 2 and
             // leave the chat in place.
             tap(appBarButton("Inference settings"));
             return pushed(3);
         },
         true, atDepth(2)},
        {"the surface",
         [this, hudButton] {
             // Back home and out of the chat first.
             while (m_app->navigator().depth() > 1) {
                 // The library and its chat were left open, so one Escape may only step back
                 // inside the chat page. The depth, not a count of key presses, ends the loop.
                 key(Qt::Key_Escape);
                 QTest::qWait(50);
             }
             EXPECT_TRUE(QTest::qWaitFor([this] { return worldReady(); }, kWaitMs));
             tap(dockSlot(DockSlotKind::play));
             // The codex button showing is the sign that the surface is up, and the next entry
             // taps it.
             EXPECT_TRUE(QTest::qWaitFor([&] { return hudButton(HudAction::openCodex) != nullptr; }, kWaitMs));
             runPostedWork();
             return m_page;
         },
         false,
         {}},
        {"the echo codex",
         [this, pushed, hudButton] {
             // The codex closes onto the surface, so depth alone decides that it was left, without
             // asking for the world's ready phase.
             tap(hudButton(HudAction::openCodex));
             return pushed(2);
         },
         false, [&navigator] { return navigator.depth() == 1; }},
    };
}

void EveryPageWalkTest::walk(const std::function<void(const WalkStop&)>& check) {
    for (const Stop& stop : stops()) {
        SCOPED_TRACE(stop.name);
        QWidget* root = stop.open();
        ASSERT_NE(root, nullptr) << stop.name;
        runPostedWork();
        check({stop.name, root, stop.dialog});
        // An assertion that fails inside the check returns only from the check. This also catches
        // earlier fatal failures, such as a tap on null.
        if (HasFatalFailure()) {
            return;
        }
        if (stop.left) {
            // Escape may delete the widget. The guarded pointer then turns null, and the search
            // for a Close button below gets an empty list.
            const QPointer<QWidget> shown = root;
            key(Qt::Key_Escape);
            // A place that ignores Escape is reported but does not end the walk, so the places
            // after it are still checked.
            EXPECT_TRUE(QTest::qWaitFor(stop.left, kWaitMs)) << "Escape does not leave " << stop.name;
            if (!stop.left()) {
                // Left with its Close button instead, so the walk goes on.
                for (QAbstractButton* button :
                     shown ? shown->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
                    if (button->isVisible() && button->toolTip() == QLatin1String("Close")) {
                        button->click();
                        break;
                    }
                }
                // Fatal, unlike the wait after Escape: the next place could not start from a
                // screen that is still covered.
                ASSERT_TRUE(QTest::qWaitFor(stop.left, kWaitMs)) << stop.name << " does not close";
            }
            runPostedWork();
        }
    }
}
