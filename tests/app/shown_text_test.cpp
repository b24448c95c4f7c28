/*
 * Runs the functions that shorten text for display over tables of inputs and compares the whole
 * resulting strings. The plain cut by UTF-16 units is checked first. Then the functions for the
 * four kinds of text go through shared loops as function pointers, once for length and mark and
 * once for the characters they drop. The last test holds the route that starts from UTF-8 bytes
 * against the route that starts from a QString, so a change to one has to be matched in the other.
 */
#include "base/shown_text.h"

#include <string>

#include <gtest/gtest.h>

namespace shown_text_test {

const QString kPair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one emoji, two UTF-16 units

// The limit counts UTF-16 units and is an upper bound. A pair that would straddle it is left out
// whole, so "ab" plus the emoji gives "ab" at limit 3, one unit short of the limit, and the full
// text at limit 4.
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

// The limit covers the text alone and the mark comes on top, so a cut result is longer than its
// limit.
TEST(ShownText, EachKindOfTextIsCutAtItsLengthWithItsMark) {
    struct Case {
        const char* name;
        // The four functions share this signature, which lets one loop check them all; a kind with
        // another signature would need its own checks.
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
        // A text of exactly the limit comes back unchanged and without a mark.
        EXPECT_EQ(c.cut(fits), fits);
        // One unit too many is enough for the mark, and the "y" itself is lost.
        EXPECT_EQ(c.cut(fits + "y"), fits + c.mark);
        // This text is one unit over: limit - 1 letters and the two units of the emoji. The cut
        // would fall between the halves, so the emoji goes entirely and limit - 1 letters stand
        // before the mark.
        EXPECT_EQ(c.cut(QString(c.limit - 1, 'x') + kPair), QString(c.limit - 1, 'x') + c.mark);
        EXPECT_EQ(c.cut(QString(10 * 1024 * 1024, 'z')), QString(c.limit, 'z') + c.mark);
    }
    // The flag follows the same boundary as the text: at the limit a reply is whole, one unit more
    // and it is cut.
    EXPECT_FALSE(shown_text::isReplyCut(QString(shown_text::kMaxBubbleChars, 'x')));
    EXPECT_TRUE(shown_text::isReplyCut(QString(shown_text::kMaxBubbleChars + 1, 'x')));
}

// Controls and direction marks that would hide or reorder what is shown beside a text are dropped by every cut; a
// text of several lines keeps its line breaks and tabs.
TEST(ShownText, EachCutDropsControlsAndDirectionOverrides) {
    // NUL, an ESC sequence, BEL, BS, DEL, NEL and CSI (C1), LRE, RLO, LRI and PDI between the letters.
    const QString hostile = QStringLiteral("a") + QChar(0) +
                            QString::fromUtf8(
                                "b\x1b[31mc\x07"
                                "d\be\x7f"
                                "f\xC2\x85g\xC2\x9Bh\xE2\x80\xAAi\xE2\x80\xAEj\xE2\x81\xA6k\xE2\x81\xA9l");
    // The ESC unit itself is dropped, but the printable rest of its sequence is ordinary text,
    // which is why "[31m" stays in the expected strings.
    struct Case {
        const char* name;
        QString (*cut)(const QString&);
        QString text;
        QString shown;
    };
    // Names and labels become a single line, so line feeds, tabs and carriage returns go too,
    // while relay and reply text keeps them. The line and paragraph separators follow the same
    // split: "abcdef" as a name, but still between d, e and f in a relay. The last row shows that
    // the limit is applied before the drop: the overrides use up the whole limit and then vanish,
    // so "tail" is not reached and the mark stands alone.
    const Case cases[] = {
        {"name", shown_text::name, hostile, "ab[31mcdefghijkl"},
        {"label", shown_text::label, hostile, "ab[31mcdefghijkl"},
        {"name, lines", shown_text::name, "one\ntwo\tthree\r\n", "onetwothree"},
        {"label, lines", shown_text::label, "one\ntwo\tthree\r\n", "onetwothree"},
        {"relay", shown_text::relayText, hostile, "ab[31mcdefghijkl"},
        {"relay, lines", shown_text::relayText, "one\ntwo\tthree\r\n", "one\ntwo\tthree\r\n"},
        {"reply", shown_text::replyHead, hostile, "ab[31mcdefghijkl"},
        {"reply, lines", shown_text::replyHead, "one\ntwo\tthree\r\n", "one\ntwo\tthree\r\n"},
        {"name, the left-to-right mark and emoji kept", shown_text::name,
         QString::fromUtf8("\xE2\x80\x8F"
                           "a"
                           "\xE2\x80\x8E") +
             kPair,
         QString::fromUtf8("a"
                           "\xE2\x80\x8E") +
             kPair},
        // RLM, ALM, BOM, LS and PS.
        {"name, right-to-left marks and separators", shown_text::name,
         QString::fromUtf8("a\xE2\x80\x8F"
                           "b\xD8\x9C"
                           "c\xEF\xBB\xBF"
                           "d\xE2\x80\xA8"
                           "e\xE2\x80\xA9"
                           "f"),
         "abcdef"},
        {"relay, right-to-left marks and separators", shown_text::relayText,
         QString::fromUtf8("a\xE2\x80\x8F"
                           "b\xD8\x9C"
                           "c\xEF\xBB\xBF"
                           "d\xE2\x80\xA8"
                           "e\xE2\x80\xA9"
                           "f"),
         QString::fromUtf8("abcd\xE2\x80\xA8"
                           "e\xE2\x80\xA9"
                           "f")},
        {"name, cut after the drop", shown_text::name, QString(shown_text::kMaxNameChars, QChar(0x202E)) + "tail",
         QString::fromUtf8("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cut(c.text), c.shown);
    }
    // Dropping characters does not count as cutting: two of them go here, and the flag stays false
    // because the text was within the limit.
    const shown_text::ShownHead reply = shown_text::replyHeadOfUtf8("x\x1b\xE2\x80\xAEy\nz\t");
    EXPECT_EQ(reply.text, "xy\nz\t");
    EXPECT_FALSE(reply.cut);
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
    // The limit is in UTF-16 units, but these inputs are bytes. A euro sign takes three bytes for
    // one unit and the emoji four bytes for two, so valid text needs at most three bytes a unit.
    // The last two rows therefore put their broken sequences a little past 3 * limit bytes.
    const std::size_t limit = static_cast<std::size_t>(shown_text::kMaxBubbleChars);
    // The single "a" before the emoji shifts the pairs by one unit, so an even limit lands inside
    // a pair instead of between two.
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
        // Converting everything first is the slow reference; both the text and the cut flag of the
        // short route must equal it, also for bytes that are not valid UTF-8.
        const QString whole = QString::fromStdString(c.utf8);
        const shown_text::ShownHead shown = shown_text::replyHeadOfUtf8(c.utf8);
        EXPECT_EQ(shown.text, shown_text::replyHead(whole));
        EXPECT_EQ(shown.cut, shown_text::isReplyCut(whole));
    }
}

}  // namespace shown_text_test
