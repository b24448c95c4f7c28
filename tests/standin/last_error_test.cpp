// Last error slots: one per handle, one global, the newer one wins.

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"

namespace {

class StandinLastError : public StandinTest {};

TEST_F(StandinLastError, NewerOfHandleSlotAndGlobalSlotWins) {
    const uint64_t handle = runningEngine();
    const uint64_t other = runningEngine();
    EXPECT_EQ(lastError(handle), "");

    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 99), -1);
    EXPECT_EQ(lastError(handle), "unknown scene");
    EXPECT_EQ(lastError(other), "");
    // Handle 0 reads the global slot, which a failed load on a real handle does not touch.
    EXPECT_EQ(lastError(0), "");

    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>("../x"), -1);  // handle-free: global slot
    // The handle's own slot still holds the scene error, but the global text is newer and hides
    // it.
    EXPECT_EQ(lastError(handle), "bad repo id");
    EXPECT_EQ(lastError(other), "bad repo id");
    EXPECT_EQ(lastError(0), "bad repo id");

    // Fails again to make this handle's slot the newest. The other engine has no newer text of its
    // own and keeps seeing the global one.
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 0), -1);
    EXPECT_EQ(lastError(handle), "unknown scene");
    EXPECT_EQ(lastError(other), "bad repo id");
}

TEST_F(StandinLastError, SuccessfulStatusCallClearsItsSlot) {
    const uint64_t handle = runningEngine();
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 99), -1);
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 2), 0);
    EXPECT_EQ(lastError(handle), "");

    ASSERT_EQ(control(R"({"last_error": "older global text"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
    EXPECT_EQ(lastError(handle), "") << "the cleared slot is newer than the global one";
    EXPECT_EQ(lastError(0), "older global text");
}

TEST_F(StandinLastError, ReturnedTextIsThisThreadsCopy) {
    const uint64_t handle = runningEngine();
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 99), -1);
    // The raw pointer is kept on purpose, since a copy could not show whether the other thread's
    // call changes the text behind it.
    const char* mine = call<KessalExport::KessalGetLastError>(handle);

    std::string theirs;
    std::thread([&] {
        call<KessalExport::KessalLoadMultiverse>(uint64_t{987654321});  // "no engine", global slot
        // The same handle gives the newer global text here. The join comes before the comparisons,
        // so both reads are finished by then.
        theirs = call<KessalExport::KessalGetLastError>(handle);
    }).join();

    EXPECT_EQ(theirs, "no engine");
    EXPECT_STREQ(mine, "unknown scene");
}

TEST_F(StandinLastError, LongAndMalformedTextsComeBackAsSet) {
    ASSERT_EQ(control(R"({"last_error": ")" + std::string(5000, 'e') + R"("})"), 0);
    // The full length must come back, so the text is not cut to a fixed buffer.
    EXPECT_EQ(std::strlen(call<KessalExport::KessalGetLastError>(0)), 5000u);

    ASSERT_EQ(control(R"({"last_error": {"hex": "41ff42"}})"), 0);
    // The byte 0xFF never occurs in valid UTF-8 and must survive unchanged. The literal is split
    // because "B" would otherwise be read as part of the hex escape.
    EXPECT_EQ(lastError(0),
              "A\xff"
              "B");
}

}  // namespace
