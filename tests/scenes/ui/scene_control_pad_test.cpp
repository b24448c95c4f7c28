// The control pad on a scene's engine: keys by name while held (also dragged off their button), two keys held by
// two touch points at once, a cancelled touch letting go, one batch for a held Drop, and the buttons' places.

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTest>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "scenes/scene_control_pad_keys.h"
#include "scenes/ui/scene_control_pad.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

class SceneControlPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        m_engine = KessalEngine::create();
        ASSERT_EQ(m_engine->init(320, 240, 1.0), 0);
        ASSERT_EQ(m_engine->loadScene(5), 0);
        m_pad = new SceneControlPad;
        m_scope = std::make_unique<KessalEngineScope>(m_engine, m_pad);
        m_scope->resize(360, 160);
        m_scope->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_scope.get()));
    }

    void TearDown() override {
        // The scope was built over the engine, so it goes first, while the engine has not yet been
        // destroyed.
        m_scope.reset();
        m_engine->destroy();
    }

    QPoint centre(const char* label) const {
        for (std::size_t i = 0; i < kScenePadButtons.size(); ++i) {
            // QLatin1String compares the characters; comparing the two char pointers would compare
            // addresses. An unknown label records a failure and yields the point (0, 0).
            if (QLatin1String(kScenePadButtons[i].label) == QLatin1String(label)) {
                return m_pad->buttonRect(i).center();
            }
        }
        ADD_FAILURE() << "no button " << label;
        return {};
    }

    // Rebuilds a 44 by 44 rectangle from its centre. QRect::center() rounds down: a button from 0
    // to 43 has its centre at 21, hence the offset of 21 and not 22.
    QRect rectOf(const char* label) const { return QRect(centre(label) - QPoint(21, 21), QSize(44, 44)); }

    std::shared_ptr<KessalEngine> m_engine;
    SceneControlPad* m_pad = nullptr;
    std::unique_ptr<KessalEngineScope> m_scope;
};

TEST_F(SceneControlPadTest, AKeyGoesDownByItsNameAndUpWhenItsPointerLiftsEvenOffTheButton) {
    // The first element names std::pair, which fixes the list's type; the other braces are
    // converted to it.
    for (const auto& [label, name] : {std::pair{"W", "w"}, {"Sp", "space"}, {"E", "e"}}) {
        // A new mark each round keeps the earlier keys out of the comparison.
        const std::size_t mark = standin::callLogMark();
        QTest::mousePress(m_pad, Qt::LeftButton, Qt::NoModifier, centre(label));
        EXPECT_EQ(standin::keysSentSince(mark), std::vector<std::string>{std::string(name) + " down"});
        // Dragged off the button and let go over nothing.
        QTest::mouseMove(m_pad, QPoint(m_pad->width() / 2, 2));
        QTest::mouseRelease(m_pad, Qt::LeftButton, Qt::NoModifier, QPoint(m_pad->width() / 2, 2));
        EXPECT_EQ(standin::keysSentSince(mark),
                  (std::vector<std::string>{std::string(name) + " down", std::string(name) + " up"}));
    }
    EXPECT_TRUE(standin::stats()["held_keys"].empty());
}

TEST_F(SceneControlPadTest, TwoTouchPointsHoldTwoKeysAtOnceAndACancelLetsGoOfBoth) {
    QPointingDevice* touchScreen = QTest::createTouchDevice();
    const std::size_t mark = standin::callLogMark();
    QTest::touchEvent(m_pad, touchScreen).press(0, centre("W"), m_pad);
    // Each statement sends one touch event when its temporary sequence ends. stationary(0) keeps
    // the first finger in the event while the second one lands.
    QTest::touchEvent(m_pad, touchScreen).stationary(0).press(1, centre("D"), m_pad);
    EXPECT_EQ(standin::stats()["held_keys"], nlohmann::json::array({"d", "w"}));
    QTest::touchEvent(m_pad, touchScreen).stationary(0).release(1, centre("D"), m_pad);
    QTest::touchEvent(m_pad, touchScreen).release(0, centre("W"), m_pad);
    EXPECT_EQ(standin::keysSentSince(mark), (std::vector<std::string>{"w down", "d down", "d up", "w up"}));

    const std::size_t cancelled = standin::callLogMark();
    QTest::touchEvent(m_pad, touchScreen).press(2, centre("A"), m_pad);
    QTest::touchEvent(m_pad, touchScreen).stationary(2).press(3, centre("Q"), m_pad);
    // A TouchCancel built this way carries no touch points, so the pad must let go from its own
    // record of what is held.
    QTouchEvent cancel(QEvent::TouchCancel, touchScreen);
    QCoreApplication::sendEvent(m_pad, &cancel);
    EXPECT_EQ(standin::keysSentSince(cancelled), (std::vector<std::string>{"a down", "q down", "a up", "q up"}));
    EXPECT_TRUE(standin::stats()["held_keys"].empty());
}

TEST_F(SceneControlPadTest, AHeldDropDropsOneBatchAndRmvRemovesOnce) {
    QTest::mousePress(m_pad, Qt::LeftButton, Qt::NoModifier, centre("Drop"));
    // Held across many turns of the event loop.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(standin::callCount("KessalDropBatch"), 1);
    QTest::mouseRelease(m_pad, Qt::LeftButton, Qt::NoModifier, centre("Drop"));
    EXPECT_EQ(standin::callCount("KessalDropBatch"), 1);
    QTest::mouseClick(m_pad, Qt::LeftButton, Qt::NoModifier, centre("Rmv"));
    EXPECT_EQ(standin::callCount("KessalDespawnLast"), 1);
    // Drop and Rmv reach the engine through their own exports and send no key.
    EXPECT_EQ(standin::callCount("KessalKey"), 0);
}

TEST_F(SceneControlPadTest, TheKeysStandAtTheLeftAndTheActionsAtTheRightOnTheBottomEdge) {
    const QRect w = rectOf("W");
    const QRect a = rectOf("A");
    const QRect s = rectOf("S");
    const QRect d = rectOf("D");
    const QRect q = rectOf("Q");
    const QRect e = rectOf("E");
    const QRect drop = rectOf("Drop");
    const QRect rmv = rectOf("Rmv");
    EXPECT_EQ(a.left(), 0);
    EXPECT_EQ(w.center().x(), s.center().x());
    EXPECT_EQ(a.top(), w.bottom() + 1);
    // QRect::right() is the last column inside, so the next free one is right() + 1. With A from 0
    // to 43 and a gap of 6, S starts at 50.
    EXPECT_EQ(s.left(), a.right() + 1 + 6);
    EXPECT_EQ(d.top(), a.top());
    EXPECT_EQ(q.top(), a.bottom() + 1 + 6);
    EXPECT_EQ(q.left(), a.left());
    EXPECT_EQ(e.left(), d.left());
    // The last row inside the pad is height() - 1, so E touches the bottom edge.
    EXPECT_EQ(e.bottom(), m_pad->height() - 1);
    EXPECT_EQ(drop.right(), m_pad->width() - 1);
    EXPECT_EQ(rmv.top(), drop.bottom() + 1 + 6);
    EXPECT_EQ(rmv.bottom(), m_pad->height() - 1);
}

}  // namespace
