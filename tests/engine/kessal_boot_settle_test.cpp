// What a boot leaves behind once it settled, and GPU releases refused while a boot worker is inside the engine,
// against the stand-in engine through the real loader.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QFuture>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "base/when_finished.h"
#include "engine/kessal_boot_worker.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "support/standin_control.h"

namespace {

constexpr int kWaitMs = 30'000;
// Long enough to stay inside the engine while the test looks, short enough not to hold the suite up.
constexpr const char* kHangInLoad = R"({"hang": {"KessalLoadMultiverse": 1500}})";

template <typename T>
bool settles(const QFuture<T>& future) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, kWaitMs);
}

// The timers under the application object, the boots' time-out timers among them.
qsizetype applicationTimers() {
    return QCoreApplication::instance()->findChildren<QTimer*>().size();
}

// The boot's native steps: init, then the multiverse load.
int initAndLoad(KessalEngine& worker) {
    if (const int status = worker.init(64, 48, 1.0); status != 0) {
        return status;
    }
    return int{worker.loadMultiverse()};
}

// A multiverse boot that gives up after limitMs, as the binding's boots do after theirs.
QFuture<int> bootWithLimit(const KessalEngine& engine, int limitMs, kessal_boot_worker::Work work = initAndLoad) {
    return kessal_boot_worker::run(engine.library(), engine.handle(), limitMs, kessal_boot_worker::OnAbandon::ShutDown,
                                   std::move(work));
}

class KessalBootSettleTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        m_world = KessalEngine::create();
    }
    void TearDown() override {
        kessal_primary_viewport::clearIf(m_world.get());
        // A worker left inside shuts the engine down on leaving; nothing of this test reaches the next one.
        const std::uint64_t handle = m_world->handle();
        m_world->destroy();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kWaitMs));
    }

    std::shared_ptr<KessalEngine> m_world;
};

struct SettleCase {
    const char* name;
    const char* control;  // "" for none
    int limitMs;
    kessal_boot_worker::Work work;
    std::optional<int> result;  // none: the boot raises what the worker threw
};

int throwsInside(KessalEngine&) {
    throw std::runtime_error("worker failed");
}

// The caller continues on the boot's future like a page does; the boot's own clean-up must not depend on it.
TEST_F(KessalBootSettleTest, NoTimeOutTimerOutlivesASettledBoot) {
    const SettleCase cases[] = {
        {"the worker wins", "", KessalEngine::kBootLimitMs, initAndLoad, 0},
        {"the worker ends with a failed init", R"({"fail": {"KessalInit": -4}})", KessalEngine::kBootLimitMs,
         initAndLoad, -4},
        {"the worker throws", "", KessalEngine::kBootLimitMs, throwsInside, std::nullopt},
        {"the time-out wins", kHangInLoad, 50, initAndLoad, KessalEngine::kBootTimedOut},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        if (*c.control != '\0') {
            ASSERT_EQ(standin::control(c.control), 0);
        }
        const auto engine = KessalEngine::create();
        const qsizetype before = applicationTimers();
        const QFuture<int> boot = bootWithLimit(*engine, c.limitMs, c.work);
        ASSERT_EQ(applicationTimers(), before + 1);
        bool continued = false;
        whenFinished(boot, QCoreApplication::instance(), [&continued](QFuture<int>) { continued = true; });

        ASSERT_TRUE(settles(boot));
        if (c.result) {
            EXPECT_EQ(boot.result(), *c.result);
        } else {
            EXPECT_THROW(static_cast<void>(boot.result()), std::runtime_error);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return continued; }, kWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return applicationTimers() == before; }, kWaitMs));

        const std::uint64_t handle = engine->handle();
        engine->destroy();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kWaitMs));
    }
}

// A boot that gave up still has its worker inside the world's engine: releasing the world's GPU for another 3D view
// is refused, sends nothing and keeps the handle, until the worker left.
TEST_F(KessalBootSettleTest, AReleaseWhileATimedOutBootIsInsideIsRefusedUntilItsWorkerLeaves) {
    ASSERT_EQ(standin::control(kHangInLoad), 0);
    kessal_primary_viewport::set(m_world);
    const std::uint64_t handle = m_world->handle();
    const QFuture<int> boot = bootWithLimit(*m_world, 50);
    ASSERT_TRUE(settles(boot));
    ASSERT_EQ(boot.result(), KessalEngine::kBootTimedOut);
    ASSERT_TRUE(kessal_workers::busy(handle));

    const int sentBefore = standin::callCount("KessalPointerUp") + standin::callCount("KessalShutdown");
    const QFuture<KessalGpuRelease> refused = kessal_primary_viewport::releaseGpu();
    ASSERT_TRUE(refused.isFinished());
    EXPECT_EQ(refused.result(), KessalGpuRelease::refused);
    EXPECT_EQ(m_world->shutdownAsync().result(), KessalGpuRelease::refused);
    EXPECT_EQ(m_world->handle(), handle);
    EXPECT_EQ(standin::callCount("KessalPointerUp") + standin::callCount("KessalShutdown"), sentBefore);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kWaitMs));
    const QFuture<KessalGpuRelease> released = kessal_primary_viewport::releaseGpu();
    ASSERT_TRUE(settles(released));
    EXPECT_EQ(released.result(), KessalGpuRelease::released);
    EXPECT_EQ(m_world->handle(), 0U);
    EXPECT_TRUE(standin::stats()["running_handles"].empty());
}

}  // namespace
