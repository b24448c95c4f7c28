#include "app/shown_text.h"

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

}  // namespace shown_text_test
