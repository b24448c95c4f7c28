/*
 * Checks how stored chat turns become a one-line preview and how a library object from the engine
 * becomes a project summary. Preview cases go through lastTurn, which puts a complete earlier turn
 * before the tested one, so text taken from the wrong turn would show. The two readers treat a
 * value of the wrong kind differently: the preview passes over a reply that is not text, while the
 * summary throws.
 */
#include "chat/ai_chat_records.h"

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace ai_chat_records_test {

QString repeated(const char* unit, int times) {
    return QString::fromUtf8(unit).repeated(times);
}

KessalJson lastTurn(const QString& assistant, const QString& user) {
    return KessalJson::array({KessalJson{{"user", "earlier question"}, {"assistant", "earlier answer"}},
                              KessalJson{{"user", user.toStdString()}, {"assistant", assistant.toStdString()}}});
}

TEST(ChatPreview, TakesTheLastTurnsTrimmedReplyElseItsQuestionCutAt72Units) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    struct Case {
        const char* name;
        QString assistant;
        QString user;
        QString preview;
    };
    // The limit counts UTF-16 units, not characters. With 70 letters the face fills units 71 and
    // 72 and stays; with 71 letters it would fill 72 and 73, so the cut drops the whole pair and
    // keeps 71 letters rather than leave half a character.
    const Case cases[] = {
        {"reply trimmed", "  Hi  ", "Q", "Hi"},
        {"empty reply gives the question", "", "  Q ", "Q"},
        {"reply of spaces gives the question", "   ", "Q", "Q"},
        {"both empty, earlier turns ignored", "", " ", "No messages yet"},
        {"72 units whole", repeated("a", 72), "", repeated("a", 72)},
        {"73 units cut", repeated("a", 73), "", repeated("a", 72) + QChar(0x2026)},
        {"pair ending at unit 72 kept", repeated("a", 70) + face + "b", "", repeated("a", 70) + face + QChar(0x2026)},
        {"pair across the cut left out", repeated("a", 71) + face, "", repeated("a", 71) + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIChatStorage::previewFromTurns(lastTurn(c.assistant, c.user)), c.preview);
    }
}

TEST(ChatPreview, NoTurnsTextsOfAnotherKindAndALastTurnThatIsNoObject) {
    EXPECT_EQ(AIChatStorage::previewFromTurns(KessalJson::array()), "No messages yet");
    EXPECT_EQ(AIChatStorage::previewFromTurns(KessalJson("turns")), "No messages yet");
    EXPECT_EQ(AIChatStorage::previewFromTurns(kessal_json::parse(R"([{"assistant":5,"user":"Q"}])")), "Q");
    // The usable reply in the first turn does not help: a last turn that is not an object throws
    // instead of falling back.
    EXPECT_THROW(AIChatStorage::previewFromTurns(kessal_json::parse(R"([{"assistant":"A"},"last"])")),
                 std::runtime_error);
}

TEST(ProjectSummary, ReadsTheEnginesLibraryAndRefusesValuesOfAnotherKind) {
    const AIProjectSummary full = AIProjectSummary::fromJson(
        kessal_json::parse(R"({"id":"lib_1","name":"Docs","doc_count":3,"chunk_count":40,"created_at":"2025-01-01"})"));
    EXPECT_EQ(full.id, "lib_1");
    EXPECT_EQ(full.name, "Docs");
    EXPECT_EQ(full.docCount, 3);
    EXPECT_EQ(full.chunkCount, 40);

    const AIProjectSummary bare = AIProjectSummary::fromJson(kessal_json::parse(R"({"id":"lib_2"})"));
    EXPECT_EQ(bare.name, "Project");
    EXPECT_EQ(bare.docCount, 0);
    EXPECT_EQ(bare.chunkCount, 0);

    const AIProjectSummary nulls =
        AIProjectSummary::fromJson(kessal_json::parse(R"({"id":null,"name":null,"doc_count":null})"));
    EXPECT_EQ(nulls.id, "");
    EXPECT_EQ(nulls.name, "Project");

    // The count is 2^64 - 1, too large for a signed 64-bit field, so it stops at the maximum
    // instead of wrapping to -1.
    const AIProjectSummary huge =
        AIProjectSummary::fromJson(kessal_json::parse(R"({"doc_count":18446744073709551615})"));
    EXPECT_EQ(huge.docCount, std::numeric_limits<long long>::max());

    // Null counts as absent, but a wrong kind does not: 1.5 is not rounded and "3" is not parsed.
    // Even created_at, which no check above compares, must be text.
    for (const char* wrong : {R"({"id":1})", R"({"name":["Docs"]})", R"({"doc_count":1.5})", R"({"doc_count":"3"})",
                              R"({"chunk_count":true})", R"({"created_at":1700000000})", R"([])"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(AIProjectSummary::fromJson(kessal_json::parse(wrong)), std::runtime_error);
    }
}

}  // namespace ai_chat_records_test
