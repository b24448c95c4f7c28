#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "morvi/morvi_datagram_queue.h"

namespace {

MorviDatagramBatch batchOf(const std::vector<std::string>& datagrams) {
    MorviDatagramBatch batch;
    for (const std::string& datagram : datagrams) {
        batch.append(datagram);
    }
    return batch;
}

// Takes everything: the datagrams in order and the drops.
std::vector<std::string> takeAll(MorviDatagramQueue& queue, std::uint64_t& dropped) {
    std::vector<std::string> taken;
    while (auto batch = queue.take()) {
        dropped += batch->dropped;
        for (std::size_t i = 0; i < batch->size(); ++i) {
            taken.emplace_back(batch->at(i));
        }
    }
    return taken;
}

TEST(MorviDatagramQueueTest, BatchesComeOutInTheOrderTheyWentInAndOneWakeServesUntilTheQueueIsFoundEmpty) {
    MorviDatagramQueue queue(1 << 20);
    EXPECT_TRUE(queue.push(batchOf({"a", "", "bc"})));
    EXPECT_FALSE(queue.push(batchOf({"d"})));  // the taker is woken already
    std::uint64_t dropped = 0;
    EXPECT_EQ(takeAll(queue, dropped), (std::vector<std::string>{"a", "", "bc", "d"}));
    EXPECT_EQ(dropped, 0u);
    // Found empty: the next push wakes again, and so does a drop alone.
    EXPECT_TRUE(queue.push(batchOf({"e"})));
    EXPECT_EQ(takeAll(queue, dropped), (std::vector<std::string>{"e"}));
    EXPECT_FALSE(queue.push(MorviDatagramBatch{}));  // nothing to hand on
    EXPECT_FALSE(queue.addDropped(0));
    EXPECT_TRUE(queue.addDropped(3));
    EXPECT_TRUE(takeAll(queue, dropped).empty());
    EXPECT_EQ(dropped, 3u);
}

TEST(MorviDatagramQueueTest, WhatDoesNotFitTheBoundIsRefusedNewestFirstAndCounted) {
    // Each datagram of 8 bytes weighs 12 with its end.
    const std::string eight = "12345678";
    const struct {
        const char* name;
        std::size_t maxBytes;
        std::size_t kept;
    } cases[] = {
        {"nothing fits", 11, 0},
        {"exactly one", 12, 1},
        {"two and a bit", 30, 2},
        {"all five", 60, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MorviDatagramQueue queue(c.maxBytes);
        MorviDatagramBatch batch = batchOf({eight, eight, eight, eight, eight});
        batch.bytes[0] = 'x';  // the oldest is the one kept first
        queue.push(std::move(batch));
        std::uint64_t dropped = 0;
        const std::vector<std::string> taken = takeAll(queue, dropped);
        ASSERT_EQ(taken.size(), c.kept);
        if (c.kept != 0) {
            EXPECT_EQ(taken[0], "x2345678");
        }
        EXPECT_EQ(dropped, 5 - c.kept);
    }

    // Room comes back as batches are taken, and a full queue refuses a later batch whole.
    MorviDatagramQueue queue(24);
    queue.push(batchOf({eight, eight}));
    queue.push(batchOf({"late"}));
    std::uint64_t dropped = 0;
    EXPECT_EQ(takeAll(queue, dropped).size(), 2u);
    EXPECT_EQ(dropped, 1u);
    queue.push(batchOf({eight, eight}));
    EXPECT_EQ(takeAll(queue, dropped).size(), 2u);
    EXPECT_EQ(dropped, 1u);
}

}  // namespace
