#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "engine/ui/frame_ticker.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/ui/multiverse_page.h"
#include "multiverse/world_test_support.h"
#include "onboarding/ui/onboarding_gate.h"
#include "support/standin_control.h"
#include "widgets/app_navigator.h"

// A navigator over a temporary save folder and a reset stand-in engine, in which a test opens the world page as
// the first route. The first-run onboarding counts as shown in this run unless a test resets the gate.
class MultiversePageTest : public ::testing::Test {
public:
    static constexpr int kWaitMs = 15000;

protected:
    void SetUp() override {
        standin::reset();
        OnboardingGate::resetForTesting();
        const QWidget outsideAnyNavigator;
        OnboardingGate::maybeShow(&outsideAnyNavigator, nullptr);
        m_world.onboarding.setHatchIntroSeen(true);
        // The claim store lives for the whole process: each test starts with no claims, whatever ran before.
        TempSaveFolder::writeText(m_world.folder.path("planet_claims.json"), R"({"claimed": [], "builds": {}})");
        PlanetClaimStore::instance().load();
        m_navigator = std::make_unique<AppNavigator>();
        m_navigator->resize(800, 500);
    }

    void TearDown() override {
        closeWorld();
        OnboardingGate::resetForTesting();
    }

    AppNavigator& navigator() { return *m_navigator; }
    MultiversePage& page() { return *m_page; }

    // The world page, shown as the navigator's first route; its status texts are recorded as they change.
    MultiversePage& openWorld(MultiversePage* world = nullptr) {
        m_page = world != nullptr ? world : new MultiversePage(m_world.services());
        QObject::connect(m_page, &MultiversePage::stateChanged, m_page, [this] {
            if (m_statuses.isEmpty() || m_statuses.back() != m_page->state().status) {
                m_statuses.push_back(m_page->state().status);
            }
        });
        m_navigator->push(RouteKind::Page, m_page, AppNavigator::Transition::None, "world");
        m_navigator->show();
        return *m_page;
    }

    MultiversePage& openReadyWorld() {
        MultiversePage& world = openWorld();
        EXPECT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::ready; }, kWaitMs))
            << world.state().status.toStdString();
        return world;
    }

    // The navigator with the world goes; waits until the world's engine was released and destroyed, every
    // continuation that held it has run, and no boot worker is left inside it.
    void closeWorld() {
        const std::weak_ptr<KessalEngine> engine = m_page != nullptr ? m_page->engine() : nullptr;
        const std::uint64_t handle = m_page != nullptr ? m_page->engine()->handle() : 0;
        m_navigator.reset();
        m_page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine.expired(); }, kWaitMs));
        // A boot worker still inside resolves its boot on the application object when it leaves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kWaitMs));
        runPostedWork();
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
    }

    // Runs what was posted to the event loop (continuations, deletes) and what that posts in turn, a few rounds deep.
    static void runPostedWork() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Lets n frames of the world's ticker pass.
    void waitFrames(int n) {
        auto* ticker = m_page->findChild<FrameTicker*>();
        ASSERT_NE(ticker, nullptr);
        int frames = 0;
        const QMetaObject::Connection counting = QObject::connect(ticker, &FrameTicker::frame, [&] { ++frames; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= n; }, kWaitMs));
        QObject::disconnect(counting);
    }

    // Press, a frame of the world, release: through the window, where its hit testing takes the press.
    void tapAt(QWidget* window, QPoint at) {
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        waitFrames(1);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        waitFrames(1);
    }
    // The same at the widget's centre.
    void tap(QWidget* widget) { tapAt(widget->window(), widget->mapTo(widget->window(), widget->rect().center())); }

    // Pushes a plain page over the world and waits until the world noticed.
    QWidget* coverWorld(RouteKind kind = RouteKind::Page) {
        auto* cover = new QWidget;
        cover->resize(200, 100);
        m_navigator->push(kind, cover, AppNavigator::Transition::None, "cover");
        return cover;
    }

    static int calls(const std::string& exportName) {
        const nlohmann::json counts = standin::stats()["calls"];
        return counts.contains(exportName) ? counts[exportName].get<int>() : 0;
    }

    // The logged calls of one export, as their argument lists (the handle first).
    static std::vector<std::vector<std::string>> loggedArgs(const std::string& exportName) {
        std::vector<std::vector<std::string>> found;
        for (const auto& entry : standin::callLog()) {
            if (entry["export"] == exportName) {
                found.push_back(entry["args"].get<std::vector<std::string>>());
            }
        }
        return found;
    }

    const QStringList& statuses() const { return m_statuses; }

    WorldTestServices m_world;

private:
    std::unique_ptr<AppNavigator> m_navigator;
    MultiversePage* m_page = nullptr;
    QStringList m_statuses;
};
