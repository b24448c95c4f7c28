/*
 * Checks how a Qwen reply is split into its thinking and its answer, and how the result is stored
 * and shown. QwenThinkingParser is tested first, on bare text and then on turns, and its results
 * serve as the reference for the faster routes. StreamedReply must leave a turn exactly as the
 * parser does, whether applied whole or as a difference from the reply before.
 * qwenDisplayHeadOfUtf8 must give the same head as converting and displaying the whole text. The
 * last tests cover repo names and the text shown for a turn.
 */
#include "chat/qwen_thinking.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/chat_turn.h"

namespace qwen_thinking_test {

TEST(QwenThinkingParser, SplitsThinkingFromTheAnswer) {
    struct Case {
        const char* text;
        const char* thinking;
        const char* assistant;
        bool unclosed;
    };
    // The first opening tag starts the thinking, and the first closing tag after it ends it. Text
    // before the opening tag is dropped, so "Lead-in" vanishes, and so do a stray closing tag and
    // "early". A second pair of tags stays in the answer as plain text. Both parts are trimmed,
    // and without a closing tag everything after the opening one is thinking and the answer is
    // empty.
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
        // The raw text is kept untouched, with the white space the other two parts lose.
        EXPECT_EQ(parts.assistantRaw, QString::fromUtf8(c.text));
        EXPECT_EQ(parts.unclosed, c.unclosed);
        // Thinking alone is not content: "plan" without an answer gives false.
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
            // A missing key reads as null here, which equals none of the expected strings, so
            // absence fails as well as a wrong value.
            EXPECT_EQ(turn.value(key, KessalJson()), value) << key;
        }
        // The loop looks only at the expected keys and would not notice a leftover "thinking", so
        // its presence is checked apart.
        EXPECT_EQ(turn.contains("thinking"), c.keepsThinking);
    }
    // A turn without an "assistant_raw" to set does not get one.
    EXPECT_FALSE(QwenThinkingParser::applyToTurn(kessal_json::parse(R"({"user":"q"})")).contains("assistant_raw"));
}

// The reply so far, split off the UI thread while it streams, leaves the turn as the turn's own split does (the
// shown text while streaming, then applyToChatTurn), key order included; its shown text is what the reply shows.
TEST(StreamedReply, AStreamedSplitLeavesTheTurnAsTheTurnsOwnSplit) {
    // One text holds a two-byte and a four-byte character, so offsets counted in UTF-8 bytes and
    // in UTF-16 units drift apart.
    const char* const texts[] = {
        "Plain answer.",
        "<|think|>  weighing options \n",
        "<|think|> plan <|/think|>\n Answer \xC3\xA9\xF0\x9F\x98\x80 ",
        "Lead-in <|think|>plan<|/think|>Answer",
        "<|think|><|/think|>",
        "<|think|>plan<|/think|>",
        "<|/think|>early<|think|>late",
    };
    // The second start already has a reply, a stale "thinking" and another key after them, so
    // replacing, removing and keeping places are all exercised.
    const char* const starts[] = {
        R"({"user":"q","assistant":""})",
        R"({"user":"q","assistant":"old","thinking":"stale","rag_hits":[]})",
    };
    const QString qwen = QStringLiteral("Qwen/Qwen3-0.6B");
    for (const char* start : starts) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(start) + " " + text);
            const QString raw = QString::fromUtf8(text);
            ChatTurn split = ChatTurn::fromJson(kessal_json::parse(start));
            // The first flag asks for the Qwen split, the second for the shown text; with the
            // second false, shownText stays empty.
            StreamedReply streamed = StreamedReply::of(text, true, true);
            // Read before the next line, which moves from the reply and may leave its strings
            // empty.
            EXPECT_EQ(streamed.shownText, assistantDisplayForReply(raw, qwen, true));
            std::move(streamed).applyTo(split);

            ChatTurn expected = ChatTurn::fromJson(kessal_json::parse(start));
            expected.setAssistantRaw(raw);
            // The shown text must be set before the split: while thinking is unclosed the split
            // leaves "assistant" alone, and the start's "old" would survive.
            expected.setAssistant(assistantDisplayForReply(raw, qwen, true));
            expected = QwenThinkingParser::applyToChatTurn(std::move(expected));
            EXPECT_EQ(split.toJson(), expected.toJson());
            // The dump adds the order of the keys to the comparison of values above.
            EXPECT_EQ(split.toJson().dump(), expected.toJson().dump());

            ChatTurn written = ChatTurn::fromJson(kessal_json::parse(start));
            // Without the Qwen flag the tags are ordinary text, so the reply is stored and shown
            // exactly as it came.
            StreamedReply plain = StreamedReply::of(text, false, true);
            EXPECT_EQ(plain.shownText, raw);
            std::move(plain).applyTo(written);
            EXPECT_EQ(written.assistant(), raw);
            // rawReply falls back to the reply when there is no raw text, so this holds whether or
            // not "assistant_raw" was written.
            EXPECT_EQ(written.rawReply(), raw);
        }
    }
    EXPECT_TRUE(StreamedReply::of("<|think|>t<|/think|>A", true, false).shownText.isEmpty());
}

// A turn that follows a stream, copying only what each reply so far does not share with the one before, ends as
// a turn given each whole reply: growing, cut back, replaced, and a Qwen reply whose thinking closes.
TEST(StreamedReply, ATurnFollowingTheStreamHoldsWhatEachWholeReplyGives) {
    // The second stream shrinks: "Help" shares "Hel" with "Hello world", "Other text" shares
    // nothing, and the last reply is empty. In the third, "Answer " is trimmed to "Answer" and the
    // next reply needs that space back before "more"; its last step changes the thinking while the
    // answer stays the same.
    const std::vector<std::vector<const char*>> streams = {
        {"Hel", "Hello", "Hello world.", "Hello world. More \xC3\xA9"},
        {"Hello world", "Help", "Other text", ""},
        {"<|think|>pl", "<|think|>plan <|/think|>", "<|think|>plan <|/think|> An", "<|think|>plan <|/think|> Answer ",
         "<|think|>plan <|/think|> Answer more", "<|think|>plan, then<|/think|> Answer more"},
    };
    const char* const start = R"({"user":"q","assistant":"","rag_hits":[]})";
    for (const bool qwen : {false, true}) {
        for (const auto& stream : streams) {
            ChatTurn following = ChatTurn::fromJson(kessal_json::parse(start));
            // Starts out empty, so the first reply has nothing in common with it and is written in
            // full.
            StreamedReply before;
            for (const char* text : stream) {
                SCOPED_TRACE(std::string(qwen ? "qwen " : "") + text);
                StreamedReply reply = StreamedReply::of(text, qwen, false);
                // What is kept is measured against "before", so the turn must still hold exactly
                // what that reply wrote. Skipping a reply or editing the turn in between would
                // leave wrong text in the kept part.
                reply.applyTo(following, reply.keptOf(before));
                ChatTurn whole = ChatTurn::fromJson(kessal_json::parse(start));
                // Applied without a move, as the reply is needed again to become "before".
                reply.applyTo(whole);
                EXPECT_EQ(following.toJson().dump(), whole.toJson().dump());
                before = std::move(reply);
            }
        }
    }
}

// The head a bubble shows of a Qwen reply, worked out from the UTF-8 without converting the whole, is the head of
// what the whole reply shows, cut or not, around the cut and with white space of every width at its ends.
TEST(QwenThinking, TheDisplayHeadOfALongReplyIsTheHeadOfItsWholeDisplay) {
    const QString qwen = QStringLiteral("Qwen/Qwen3-0.6B");
    const std::string space = " \t\n\xC2\xA0\xE3\x80\x80";  // ASCII, no-break and ideographic spaces
    const std::string wide = "\xF0\x9F\x98\x80";            // a character of two UTF-16 units
    const auto words = [](std::size_t units, const std::string& unit) {
        std::string text;
        for (std::size_t at = 0; at < units; ++at) {
            text += unit;
        }
        return text;
    };
    const std::size_t limit = static_cast<std::size_t>(shown_text::kMaxBubbleChars);
    // The lengths sit around the limit. With limit "a"s the text just fits, and one more is cut.
    // The text of limit - 4 letters goes past the limit only through its white space, so behind
    // closed thinking it is whole once trimmed. Each wide character takes two units, so limit / 2
    // + 1 of them just exceed the limit. The last answer is 6 * limit bytes for 3 * limit units,
    // then two bytes of an unfinished character.
    std::vector<std::string> answers = {"",
                                        "Answer.",
                                        space,
                                        space + "Answer." + space,
                                        words(limit, "a"),
                                        words(limit + 1, "a"),
                                        words(limit - 4, "a") + words(20, space),
                                        space + words(limit / 2, wide) + space,
                                        words(limit / 2 + 1, wide),
                                        words(limit * 3, "\xC3\xA9") + "\xF0\x9F"};
    std::vector<std::string> raws;
    // Each answer is tried without tags, after closed thinking, inside unclosed thinking, and
    // inside closed thinking with only white space after it. In the last form there is no answer,
    // so the display falls back to the raw text.
    for (const std::string& answer : answers) {
        raws.push_back(answer);
        raws.push_back("<|think|> plan <|/think|>" + answer);
        raws.push_back("Lead-in <|think|>" + answer);
        raws.push_back("<|think|>" + space + answer + "<|/think|>" + space);
    }
    // Unclosed thinking with nothing but white space in it shows nothing even once the reply has
    // ended, where other unclosed thinking shows "…".
    raws.push_back("<|think|>" + space);
    raws.push_back("<|/think|>early<|think|>late");
    for (const std::string& raw : raws) {
        for (const bool streaming : {false, true}) {
            SCOPED_TRACE(raw.substr(0, 80) + (streaming ? " streaming" : ""));
            // The slow route, which converts and displays everything, is the reference for the
            // head taken straight from the bytes.
            const QString display = assistantDisplayForReply(QString::fromStdString(raw), qwen, streaming);
            const shown_text::ShownHead head = qwenDisplayHeadOfUtf8(raw, streaming);
            EXPECT_EQ(head.text, shown_text::replyHead(display));
            EXPECT_EQ(head.cut, shown_text::isReplyCut(display));
        }
    }
}

// The name may stand anywhere in the repo id, in the owner or the model part.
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
        // A reference, so the two strings above must outlive the table.
        const QString& repo;
        bool streaming;
        const char* shown;
    };
    // For other models the raw text is shown with its tags. For Qwen, unclosed thinking shows
    // nothing while streaming and "…" once ended, and closed thinking without an answer shows the
    // raw text. An "assistant_raw" that is empty or not a string gives way to "assistant", and a
    // turn that is null shows an empty text.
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
