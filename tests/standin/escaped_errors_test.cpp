// Hostile calls whose work throws inside the library: nothing crosses the C boundary, the call fails with its
// failure value and the last error, and the library keeps answering.

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "standin/ai_fixture.h"

namespace {

using StandinEscapedErrors = AiStandinTest;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST_F(StandinEscapedErrors, ALibraryNameThatIsNotUtf8FailsTheCreateAndTheNextCreateWorks) {
    char* created = nullptr;
    ASSERT_NO_THROW(created = call<KessalExport::KessalRAGCreateProject>("caf\xC3"));
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(startsWith(globalError(), "KessalRAGCreateProject: ")) << globalError();

    // The state lock was given back and the library has nothing half made.
    EXPECT_EQ(owned(call<KessalExport::KessalRAGListProjectsJSON>()).size(), 0U);
    const std::string id = ownedText(call<KessalExport::KessalRAGCreateProject>("notes"));
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(globalError(), "");
}

TEST_F(StandinEscapedErrors, AFrameTooLargeToRenderFailsOnlyThatTickOfItsEngine) {
    const uint64_t handle = runningEngine();
    constexpr uint32_t kHuge = std::numeric_limits<uint32_t>::max();
    call<KessalExport::KessalResize>(handle, kHuge, kHuge);
    ASSERT_NO_THROW(call<KessalExport::KessalTick>(handle, 1.0 / 60.0));
    EXPECT_TRUE(startsWith(lastError(handle), "KessalTick: ")) << lastError(handle);
    EXPECT_EQ(lastError(0), "") << "the error is the engine's own";

    call<KessalExport::KessalResize>(handle, 32, 16);
    call<KessalExport::KessalTick>(handle, 1.0 / 60.0);
    const FrameRead frame = readFrame(handle);
    EXPECT_EQ(frame.width, 32U);
    EXPECT_EQ(frame.height, 16U);
    EXPECT_EQ(frame.written, 32 * 16 * 4);
}

}  // namespace
