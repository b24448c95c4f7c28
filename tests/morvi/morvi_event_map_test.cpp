#include "morvi/morvi_event_map.h"

#include <random>

#include <gtest/gtest.h>

#include "morvi/morvi_log_lines.h"
#include "morvi/morvi_pulse_map.h"
#include "morvi_test_lines.h"

namespace {

std::vector<std::int64_t> indexesOf(const MorviEventMap& map) {
    std::vector<std::int64_t> indexes;
    for (const MorviEvent& event : map) {
        indexes.push_back(event.idx());
    }
    return indexes;
}

TEST(MorviEventMapTest, AKnownLayerKeepsItsPlaceAndOldVersionsStayAsTheyWere) {
    const MorviEventMap first = morviMapOf({R"("idx":5,"seq":1)", R"("idx":-2,"seq":2)"});
    const MorviEventMap second = first.withEvent(morviEvent(R"("idx":5,"seq":3)"));
    const MorviEventMap third = second.withEvent(morviEvent(R"("idx":9,"seq":4)"));

    EXPECT_EQ(indexesOf(first), (std::vector<std::int64_t>{5, -2}));
    EXPECT_EQ(first.find(5)->seq(), 1);
    EXPECT_EQ(indexesOf(second), (std::vector<std::int64_t>{5, -2}));
    EXPECT_EQ(second.find(5)->seq(), 3);
    EXPECT_EQ(indexesOf(third), (std::vector<std::int64_t>{5, -2, 9}));
    EXPECT_FALSE(second.contains(9));
    EXPECT_EQ(third.placeOf(9), 2u);
    EXPECT_EQ(third.find(7), nullptr);
}

// Against a plain model (a vector in first-appearance order), over enough layers to span many chunks and fill
// the index's buckets, negative indexes and indexes on both sides of 16,384 (the index looks small ones up apart),
// with every version kept and checked again at the end.
TEST(MorviEventMapTest, AgreesWithAPlainListOverManyVersions) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pickIdx(-300, 300);
    std::vector<MorviEventMap> versions{MorviEventMap()};
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> models{{}};
    for (int seq = 1; seq <= 1500; ++seq) {
        const int idx = seq % 7 == 0 ? (1 << 14) + pickIdx(random) / 2 : pickIdx(random);
        auto model = models.back();
        const auto known =
            std::find_if(model.begin(), model.end(), [&](const auto& entry) { return entry.first == idx; });
        if (known != model.end()) {
            known->second = seq;
        } else {
            model.emplace_back(idx, seq);
        }
        versions.push_back(versions.back().withEvent(
            morviEvent(R"("idx":)" + std::to_string(idx) + R"(,"seq":)" + std::to_string(seq))));
        models.push_back(std::move(model));
    }
    for (std::size_t v = 0; v < versions.size(); v += 50) {
        SCOPED_TRACE(v);
        const MorviEventMap& map = versions[v];
        ASSERT_EQ(map.size(), models[v].size());
        for (std::size_t place = 0; place < map.size(); ++place) {
            EXPECT_EQ(map.at(place).idx(), models[v][place].first);
            EXPECT_EQ(map.at(place).seq(), models[v][place].second);
            EXPECT_EQ(map.find(models[v][place].first)->seq(), models[v][place].second);
        }
    }
}

// Versions share one log of events; a version that is no longer the newest still gives a map of its own when it
// takes an event, and the newest goes on unchanged. Passes of a run long enough to renew the log many times.
TEST(MorviEventMapTest, AnOlderVersionTakesAnEventWithoutChangingTheNewestAndLongRunsKeepEveryVersion) {
    const auto line = [](int idx, int seq) {
        return morviEvent(R"("idx":)" + std::to_string(idx) + R"(,"seq":)" + std::to_string(seq));
    };
    std::vector<MorviEventMap> versions{MorviEventMap()};
    int seq = 0;
    for (int pass = 0; pass < 40; ++pass) {
        for (int idx = 0; idx < 10; ++idx) {
            versions.push_back(versions.back().withEvent(line(idx, ++seq)));
        }
    }
    // Each version sees the pass it ended in: layer i of version v holds the last seq <= v with that index.
    for (std::size_t v = 1; v < versions.size(); ++v) {
        const MorviEventMap& map = versions[v];
        ASSERT_EQ(map.size(), std::min<std::size_t>(v, 10));
        for (std::size_t place = 0; place < map.size(); ++place) {
            const std::size_t last = v - (v - 1 - place) % 10;
            ASSERT_EQ(map.at(place).seq(), static_cast<std::int64_t>(last)) << v << " " << place;
        }
    }
    const MorviEventMap newest = versions.back();
    const MorviEventMap old = versions[5];  // layers 0..4
    const MorviEventMap replaced = old.withEvent(line(2, 1000));
    const MorviEventMap added = old.withEvent(line(77, 1001));
    const MorviEventMap again = versions[5].withEvent(line(88, 1002));

    EXPECT_EQ(indexesOf(replaced), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(replaced.find(2)->seq(), 1000);
    EXPECT_EQ(indexesOf(added), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 77}));
    EXPECT_FALSE(added.contains(88));
    EXPECT_EQ(indexesOf(again), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 88}));
    EXPECT_EQ(old.find(2)->seq(), 3);
    EXPECT_FALSE(old.contains(77));
    EXPECT_EQ(newest.size(), 10u);
    EXPECT_FALSE(newest.contains(77));
    EXPECT_EQ(newest.find(2)->seq(), 393);
    // The newest still appends after its older versions branched off.
    const MorviEventMap next = newest.withEvent(line(77, 2000));
    EXPECT_EQ(next.placeOf(77), 10u);
    EXPECT_EQ(next.find(2)->seq(), 393);
    EXPECT_FALSE(added.contains(88));
    EXPECT_EQ(added.find(77)->seq(), 1001);
}

TEST(MorviLogLinesTest, KeepsTheNewestLinesOldestFirstWhileOlderVersionsKeepTheirs) {
    MorviLogLines log;
    std::vector<MorviLogLines> versions;
    for (int i = 1; i <= 1000; ++i) {
        log = log.appended("line " + std::to_string(i), 5);
        versions.push_back(log);
    }
    EXPECT_EQ(log.toList(), (std::vector<std::string>{"line 996", "line 997", "line 998", "line 999", "line 1000"}));
    EXPECT_EQ(log.newest(), "line 1000");
    EXPECT_EQ(versions[1].toList(), (std::vector<std::string>{"line 1", "line 2"}));
    EXPECT_EQ(versions[499].toList().front(), "line 496");
    EXPECT_EQ(versions[499].size(), 5u);
    EXPECT_TRUE(MorviLogLines().toList().empty());
}

TEST(MorviPulseMapTest, EveryLayerGlowsAtOneLevelThatFadesOut) {
    const MorviEventMap layers = morviMapOf({R"("idx":3)", R"("idx":8)"});
    MorviPulseMap pulses(layers, 1.0);
    EXPECT_EQ(pulses.at(8), 1.0);
    EXPECT_EQ(pulses.at(4), 0.0);
    int steps = 0;
    while (!pulses.empty()) {
        pulses = pulses.faded();
        ++steps;
        if (steps == 21) {
            EXPECT_NEAR(pulses.at(3), 0.0421, 1e-4);
        }
    }
    // 0.86^21 is still above 0.04; the 22nd step drops every glow.
    EXPECT_EQ(steps, 22);
    EXPECT_EQ(pulses.at(3), 0.0);
}

}  // namespace
