#include "app/ui/zarnik_text.h"
#include "support/wait_until.h"

#include <set>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A title whose clock and random numbers the test sets; each random draw is logged with the clock's time.
class ZarnikTextTest : public ::testing::Test {
protected:
    ZarnikText* makeText() {
        ZarnikTextStyle style;
        style.font.setPixelSize(46);
        style.lineHeight = 0.96;
        auto random = [this] {
            drawTimes.push_back(now);
            const double value = randoms.empty() ? 0.5 : randoms[drawIndex++ % randoms.size()];
            return value;
        };
        auto clock = [this] {
            ++clockReads;
            return now;
        };
        text = std::make_unique<ZarnikText>(QStringLiteral("zozizadivo"), style, random, clock);
        text->show();
        return text.get();
    }

    // Sets the clock and waits until the ticker has read it at least once.
    void tickAt(qint64 ms) {
        now = ms;
        const int before = clockReads;
        ASSERT_TRUE(support::waitUntil([&] { return clockReads > before; }));
    }

    qint64 now = 0;
    int clockReads = 0;
    std::vector<double> randoms;
    std::size_t drawIndex = 0;
    std::vector<qint64> drawTimes;
    std::unique_ptr<ZarnikText> text;
};

TEST_F(ZarnikTextTest, DecidesOnlyAfterMoreThanATenthOfASecondAndShiftsTheCopyWithinItsBounds) {
    randoms = {0.5, 0.9, 0.0, 0.9999, 0.84};
    ZarnikText* title = makeText();

    tickAt(100);  // exactly 0.1 s after the start: too soon
    EXPECT_TRUE(drawTimes.empty());

    tickAt(101);  // 0.5: hidden, one draw
    EXPECT_EQ(drawTimes.size(), 1u);
    EXPECT_FALSE(title->copyShown());
    EXPECT_EQ(title->copyOffset(), QPointF());

    tickAt(201);  // exactly 0.1 s after the last decision
    EXPECT_EQ(drawTimes.size(), 1u);

    tickAt(202);  // 0.9: shown, with two more draws for the offsets
    EXPECT_EQ(drawTimes.size(), 4u);
    EXPECT_TRUE(title->copyShown());
    EXPECT_DOUBLE_EQ(title->copyOffset().x(), -3.5);
    EXPECT_NEAR(title->copyOffset().y(), 1.75, 1e-3);

    tickAt(303);  // 0.84 is not above the threshold: hidden again, offsets back to 0
    EXPECT_EQ(drawTimes.size(), 5u);
    EXPECT_FALSE(title->copyShown());
    EXPECT_EQ(title->copyOffset(), QPointF());
}

TEST_F(ZarnikTextTest, DecisionsStayMoreThanATenthApartAndAHiddenCopyHasNoOffset) {
    randoms = {0.95, 0.1, 0.7, 0.2, 0.99, 0.3, 0.86, 0.5, 0.0};
    ZarnikText* title = makeText();
    for (qint64 ms = 0; ms <= 2000; ms += 30) {
        tickAt(ms);
        if (!title->copyShown()) {
            EXPECT_EQ(title->copyOffset(), QPointF()) << ms;
        }
        EXPECT_LE(std::abs(title->copyOffset().x()), ZarnikText::kMaxOffsetX);
        EXPECT_LE(std::abs(title->copyOffset().y()), ZarnikText::kMaxOffsetY);
    }
    const std::set<qint64> decisions(drawTimes.begin(), drawTimes.end());
    ASSERT_GE(decisions.size(), 2u);
    for (auto it = std::next(decisions.begin()); it != decisions.end(); ++it) {
        EXPECT_GT(*it - *std::prev(it), 100);
    }
}

TEST_F(ZarnikTextTest, TheWidgetReachesBeyondItsLineBoxSoTheShiftedCopyIsNotClipped) {
    ZarnikText* title = makeText();
    const QSize box = title->lineBoxSize();
    EXPECT_EQ(box.height(), 44);  // 46 × 0.96
    const QMargins overflow = title->overflow();
    EXPECT_GE(overflow.left(), ZarnikText::kMaxOffsetX);
    EXPECT_GE(overflow.top(), ZarnikText::kMaxOffsetY);
    EXPECT_EQ(title->sizeHint(), box.grownBy(overflow));
}

}  // namespace
