#include "chat/qwen_thinking.h"

#include <gtest/gtest.h>

#include "engine/kessal_json.h"

namespace qwen_thinking_test {

TEST(QwenThinkingParser, SplitsThinkingFromTheAnswer) {
    struct Case {
        const char* text;
        const char* thinking;
        const char* assistant;
        bool unclosed;
    };
    const Case cases[] = {
        {"", "", "", false},
        {"Plain answer.", "", "Plain answer.", false},
        {"<|think|>  weighing options \n", "weighing options", "", true},
        {"<|think|> plan <|/think|>\n Answer. ", "plan", "Answer.", false},
        {"Lead-in <|think|>plan<|/think|>Answer", "plan", "Answer", false},
        {"<|think|><|/think|>", "", "", false},
        {"<|think|>plan<|/think|>", "plan", "", false},
        {"<|/think|>early<|think|>late", "late", "", true},
        {"<|think|>a<|/think|>b <|think|>c<|/think|>d", "a", "b <|think|>c<|/think|>d", false},
        {"<|think|>", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QwenThinkingParts parts = QwenThinkingParser::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.thinking, QString::fromUtf8(c.thinking));
        EXPECT_EQ(parts.assistant, QString::fromUtf8(c.assistant));
        EXPECT_EQ(parts.assistantRaw, QString::fromUtf8(c.text));
        EXPECT_EQ(parts.unclosed, c.unclosed);
        EXPECT_EQ(parts.hasContent(), !parts.assistant.isEmpty());
    }
}

TEST(QwenThinkingParser, ApplyToTurnStoresTheParts) {
    struct Case {
        const char* turn;
        const char* expected;  // the keys that must hold these values
        bool keepsThinking;    // "thinking" is present afterwards
    };
    const Case cases[] = {
        {R"({"user":"q","assistant":"<|think|> t <|/think|> A"})",
         R"({"user":"q","assistant":"A","assistant_raw":"<|think|> t <|/think|> A","thinking":"t"})", true},
        // The raw text wins over an older answer.
        {R"({"assistant":"old","assistant_raw":"<|think|>t<|/think|>new"})",
         R"({"assistant":"new","assistant_raw":"<|think|>t<|/think|>new","thinking":"t"})", true},
        // No thinking any more: the stale part goes.
        {R"({"assistant":"plain","thinking":"stale"})", R"({"assistant":"plain","assistant_raw":"plain"})", false},
        // Still thinking: the answer shown so far stays.
        {R"({"assistant":"shown","assistant_raw":"<|think|>still going"})",
         R"({"assistant":"shown","assistant_raw":"<|think|>still going","thinking":"still going"})", true},
        // Closed thinking without an answer shows the raw text.
        {R"({"assistant_raw":"<|think|>t<|/think|>"})",
         R"({"assistant":"<|think|>t<|/think|>","assistant_raw":"<|think|>t<|/think|>","thinking":"t"})", true},
        // An empty raw text does not hide the answer.
        {R"({"assistant":"<|think|>t<|/think|>A","assistant_raw":""})",
         R"({"assistant":"A","assistant_raw":"<|think|>t<|/think|>A","thinking":"t"})", true},
        {R"({"user":"q"})", R"({"user":"q","assistant":""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        const KessalJson turn = QwenThinkingParser::applyToTurn(kessal_json::parse(c.turn));
        const KessalJson expected = kessal_json::parse(c.expected);
        for (const auto& [key, value] : expected.items()) {
            EXPECT_EQ(turn.value(key, KessalJson()), value) << key;
        }
        EXPECT_EQ(turn.contains("thinking"), c.keepsThinking);
    }
    // A turn without an "assistant_raw" to set does not get one.
    EXPECT_FALSE(QwenThinkingParser::applyToTurn(kessal_json::parse(R"({"user":"q"})")).contains("assistant_raw"));
}

TEST(QwenThinking, QwenReposAreNamedSoInAnyCase) {
    EXPECT_TRUE(isQwenRepo("Qwen/Qwen3-0.6B"));
    EXPECT_TRUE(isQwenRepo("someone/my-QWEN-tune"));
    EXPECT_FALSE(isQwenRepo("HuggingFaceTB/SmolLM2-135M-Instruct"));
    EXPECT_FALSE(isQwenRepo(""));
}

TEST(QwenThinking, DisplayOfATurn) {
    const QString qwen = "Qwen/Qwen3-0.6B";
    const QString small = "HuggingFaceTB/SmolLM2-135M-Instruct";
    struct Case {
        const char* turn;
        const QString& repo;
        bool streaming;
        const char* shown;
    };
    const Case cases[] = {
        {R"({"assistant_raw":"<|think|>t<|/think|>Answer","assistant":"x"})", small, false,
         "<|think|>t<|/think|>Answer"},
        {R"({"assistant":"<|think|>t<|/think|>Answer"})", qwen, false, "Answer"},
        {R"({"assistant_raw":"<|think|>t<|/think|> Answer ","assistant":"x"})", qwen, true, "Answer"},
        {R"({"assistant_raw":"<|think|>still thinking"})", qwen, true, ""},
        {R"({"assistant_raw":"<|think|>still thinking"})", qwen, false, "…"},
        {R"({"assistant_raw":"<|think|>   "})", qwen, false, ""},
        {R"({"assistant_raw":"<|think|>t<|/think|>"})", qwen, true, "<|think|>t<|/think|>"},
        {R"({"assistant":"Hello"})", qwen, true, "Hello"},
        {R"({"assistant":"Hello","assistant_raw":""})", small, false, "Hello"},
        {R"({"assistant":"Hello","assistant_raw":7})", small, false, "Hello"},
        {R"({"user":"q"})", qwen, false, ""},
        {"null", small, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        SCOPED_TRACE(c.streaming ? "streaming" : "ended");
        EXPECT_EQ(assistantDisplayForTurn(kessal_json::parse(c.turn), c.repo, c.streaming), QString::fromUtf8(c.shown));
    }
}

}  // namespace qwen_thinking_test
