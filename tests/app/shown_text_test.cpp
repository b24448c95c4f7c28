#include "app/shown_text.h"

#include <string>

#include <gtest/gtest.h>

namespace shown_text_test {

const QString kPair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one emoji, two UTF-16 units

TEST(ShownText, HeadsKeepWholeSurrogatePairs) {
    struct Case {
        QString text;
        qsizetype limit;
        QString head;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"abcd", 0, ""},
        {"ab" + kPair, 3, "ab"},
        {"ab" + kPair, 4, "ab" + kPair},
        {"a" + kPair + "b", 3, "a" + kPair},
        {kPair + kPair, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.limit));
        EXPECT_EQ(shown_text::head(c.text, c.limit).toString(), c.head);
    }
}

TEST(ShownText, EachKindOfTextIsCutAtItsLengthWithItsMark) {
    struct Case {
        const char* name;
        QString (*cut)(const QString&);
        qsizetype limit;
        QString mark;
    };
    const Case cases[] = {
        {"relay", shown_text::relayText, shown_text::kMaxRelayChars, QString::fromUtf8("… (cut)")},
        {"name", shown_text::name, shown_text::kMaxNameChars, QString::fromUtf8("…")},
        {"label", shown_text::label, shown_text::kMaxLabelChars, QString::fromUtf8("…")},
        {"reply", shown_text::replyHead, shown_text::kMaxBubbleChars, QString::fromUtf8("\n… (cut)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fits(c.limit, 'x');
        EXPECT_EQ(c.cut(fits), fits);
        EXPECT_EQ(c.cut(fits + "y"), fits + c.mark);
        EXPECT_EQ(c.cut(QString(c.limit - 1, 'x') + kPair), QString(c.limit - 1, 'x') + c.mark);
        EXPECT_EQ(c.cut(QString(10 * 1024 * 1024, 'z')), QString(c.limit, 'z') + c.mark);
    }
    EXPECT_FALSE(shown_text::isReplyCut(QString(shown_text::kMaxBubbleChars, 'x')));
    EXPECT_TRUE(shown_text::isReplyCut(QString(shown_text::kMaxBubbleChars + 1, 'x')));
}

// A reply given as UTF-8 converts only its head; what the bubble shows is what the whole text, converted, shows.
TEST(ShownText, AReplyHeadFromUtf8IsTheHeadOfTheWholeText) {
    const auto times = [](const std::string& part, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += part;
        }
        return text;
    };
    const std::size_t limit = static_cast<std::size_t>(shown_text::kMaxBubbleChars);
    const struct {
        const char* name;
        std::string utf8;
    } cases[] = {
        {"empty", ""},
        {"fits", std::string(limit, 'x')},
        {"one over", std::string(limit + 1, 'x')},
        {"three-byte units that fit", times("\xE2\x82\xAC", limit)},
        {"three-byte units, one over", times("\xE2\x82\xAC", limit + 1)},
        {"three-byte units, long", times("\xE2\x82\xAC", 2 * limit)},
        {"pairs, the head ending inside one", "a" + times("\xF0\x9F\x98\x80", limit)},
        {"mixed lines", times("a\xC3\xA9\xF0\x9F\x98\x80\n", limit)},
        {"not UTF-8", times("\xFF", 4 * limit)},
        {"stray continuation bytes over the point of the cut", std::string(3 * limit + 10, 'x') + times("\x80", 20)},
        {"a sequence cut short at the point of the cut",
         std::string(3 * limit + 14, 'x') + "\xE2\x82" + times("y", 99)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = QString::fromStdString(c.utf8);
        const shown_text::ShownHead shown = shown_text::replyHeadOfUtf8(c.utf8);
        EXPECT_EQ(shown.text, shown_text::replyHead(whole));
        EXPECT_EQ(shown.cut, shown_text::isReplyCut(whole));
    }
}

}  // namespace shown_text_test
