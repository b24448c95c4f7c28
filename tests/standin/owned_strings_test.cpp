// Owned texts: tracked until freed, forced replies, bad frees.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

class StandinOwnedStrings : public StandinTest {
protected:
    static int live() { return standin::stats()["live_owned_strings"].get<int>(); }
    static int badFrees() { return standin::stats()["bad_frees"].get<int>(); }
};

struct ReplyCase {
    const char* forced;  // the JSON value of the forced reply
    // nullopt means a null pointer reply, which is not the same as an empty text.
    std::optional<std::string> bytes;
};

TEST_F(StandinOwnedStrings, ForcedRepliesAreOwnedTextsUntilFreed) {
    const std::vector<ReplyCase> cases = {
        {R"("absent")", std::nullopt},
        {R"("null")", "null"},
        {R"("")", ""},
        {R"("[]")", "[]"},
        {R"("{\"phase\": \"idle\"}")", R"({"phase": "idle"})"},
        {R"({"hex": "ff41"})",
         "\xff"
         "A"},
        {R"("emoji \u00e9")", "emoji \xc3\xa9"},
    };
    for (const ReplyCase& reply : cases) {
        SCOPED_TRACE(reply.forced);
        // The forced value is pasted in as raw JSON, so a case may be a string or an object:
        // {"hex": "ff41"} comes back as the bytes ff and 41.
        ASSERT_EQ(control(std::string(R"({"reply": {"KessalAIGetTaskJSON": )") + reply.forced + "}}"), 0);
        char* text = call<KessalExport::KessalAIGetTaskJSON>();
        if (!reply.bytes) {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(live(), 0);
            // A null reply owns nothing, so there is nothing to free.
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), *reply.bytes);
        EXPECT_EQ(live(), 1);
        call<KessalExport::KessalAIFreeString>(text);
        EXPECT_EQ(live(), 0);
        EXPECT_EQ(badFrees(), 0);
    }
}

TEST_F(StandinOwnedStrings, ForcedReplyStaysUntilCleared) {
    ASSERT_EQ(control(R"({"reply": {"KessalConstructStatusJSON": "{}"}})"), 0);
    for (int i = 0; i < 2; ++i) {
        char* text = call<KessalExport::KessalConstructStatusJSON>(uint64_t{0});
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "{}");
        call<KessalExport::KessalAIFreeString>(text);
    }
    // A bare JSON null clears the forced reply, while the string "null" in the test above is a
    // text.
    ASSERT_EQ(control(R"({"reply": {"KessalConstructStatusJSON": null}})"), 0);
    EXPECT_EQ(call<KessalExport::KessalConstructStatusJSON>(uint64_t{0}), nullptr);
}

TEST_F(StandinOwnedStrings, UnknownAndRepeatedFreesAreCountedAndLeftAlone) {
    char* foreign = static_cast<char*>(std::malloc(8));
    call<KessalExport::KessalAIFreeString>(foreign);
    EXPECT_EQ(badFrees(), 1);
    std::free(foreign);  // still ours: the engine did not free it

    ASSERT_EQ(control(R"({"reply": {"KessalAIGetCatalogJSON": "[]"}})"), 0);
    char* text = call<KessalExport::KessalAIGetCatalogJSON>();
    call<KessalExport::KessalAIFreeString>(text);
    // The text is already freed here, so this call adds one bad free to the one from foreign.
    call<KessalExport::KessalAIFreeString>(text);
    EXPECT_EQ(badFrees(), 2);

    call<KessalExport::KessalAIFreeString>(nullptr);
    EXPECT_EQ(badFrees(), 2);
    EXPECT_EQ(live(), 0);
}

TEST_F(StandinOwnedStrings, ReportsOfTheControlExportsStayOutOfTheCounts) {
    standin::stats();
    standin::callLog();
    const auto stats = standin::stats();
    EXPECT_EQ(stats["live_owned_strings"], 0);
    EXPECT_EQ(stats["bad_frees"], 0);
    EXPECT_TRUE(stats["calls"].empty());
    EXPECT_TRUE(standin::callLog().empty());
}

}  // namespace
