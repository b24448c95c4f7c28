/*
 * Checks how the raw answer of a voter becomes a short reply and a vote word. Tables of inputs go
 * through sanitize, which cuts repetitions and error words, keeps the first sentence and caps long
 * texts, and through parseVoteWord, which maps a text to yes, no, maybe or nothing. One helper
 * builds long texts that reach the cap without an earlier cut, the other finds surrogate halves
 * left alone by it. Lengths count UTF-16 units.
 */
#include "swarm/swarm_reply_rules.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Words of a cycling alphabet: no end mark and no chunk of 2..10 units that repeats three times in a row.
QString swarmPlainText(qsizetype units) {
    QString text;
    // Each round adds one unit, so i is also its index. Index 279 holds t (279 % 8 = 7, 279 % 26 =
    // 19), so a cut after 280 units leaves no space to trim.
    for (qsizetype i = 0; text.size() < units; ++i) {
        text += (i % 8 == 3) ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    }
    return text;
}

bool swarmHasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The end is tested first, which keeps at(i + 1) in range.
        if (c.isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())) {
            return true;
        }
        if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate())) {
            return true;
        }
    }
    return false;
}

// One row for either function: out is the cleaned text for sanitize and the vote word for
// parseVoteWord.
struct SwarmTextCase {
    const char* what;
    QString in;
    QString out;
};

const QString kSwarmEllipsis = QString(QChar(0x2026));

// An error word cuts from index 13 on: Traceback follows 13 units in the row that is cut and 12 in
// the row that is kept. Yes! is too short to be a sentence, so that text runs on to the next mark.
TEST(SwarmReplySanitize, CutsRepetitionErrorWordsAndKeepsTheFirstSentence) {
    const std::vector<SwarmTextCase> cases = {
        {"empty", "", ""},
        {"blank", "  \n\t ", ""},
        {"outer blanks trimmed", "  Count me in  ", "Count me in"},
        {"repetition cut", "Sure thing lalalalala", "Sure thing"},
        {"repetition at the start kept", "hahaha, yes", "hahaha, yes"},
        {"two copies are no repetition", "Sure thing lala", "Sure thing lala"},
        {"error word at 13 cut", "Hello world, Traceback here", "Hello world,"},
        {"error word at 12 kept", "Hello world Traceback here", "Hello world Traceback here"},
        {"error word first kept", "KeyError: bad key", "KeyError: bad key"},
        {"error word inside a word kept", "We need the getattribute call", "We need the getattribute call"},
        {"first sentence", "Yes! We should go tonight. The jelly biome is great.", "Yes! We should go tonight."},
        {"short first mark runs on", "Yes. It is.", "Yes. It is."},
        {"mark needs a space after", "Version 1.5 is out. Yes", "Version 1.5 is out."},
        {"sentence ends at a line break", "We should go now.\nThen rest.", "We should go now."},
        {"no sentence across a line break", "Hello there\nThis is the end. More", "Hello there\nThis is the end. More"},
        {"carriage return ends the line", "Hello there\rThis is the end. More", "Hello there\rThis is the end. More"},
        {"repetition not across a carriage return", "Okay then: ab\rab\rab\r done", "Okay then: ab\rab\rab\r done"},
        {"repetition without line ends", "Okay then: ababab done", "Okay then:"},
        {"cut text then sentence", "It is fine. Really fine lalala", "It is fine."},
    };
    for (const SwarmTextCase& c : cases) {
        EXPECT_EQ(swarm_reply::sanitize(c.in), c.out) << c.what;
    }
}

TEST(SwarmReplySanitize, CapsLongTextsAt280Units) {
    const QString exact = swarmPlainText(280);
    EXPECT_EQ(swarm_reply::sanitize(exact), exact);

    const QString longer = swarmPlainText(300);
    const QString capped = swarm_reply::sanitize(longer);
    EXPECT_EQ(capped, longer.left(280).trimmed() + kSwarmEllipsis);

    // A space at the cut is trimmed before the ellipsis.
    QString spaced = swarmPlainText(279) + " " + swarmPlainText(30);
    // With a letter at index 278, the space at 279 is the one blank before the cut. Trimming it
    // leaves 279 units plus the ellipsis.
    spaced[278] = u'x';
    EXPECT_EQ(swarm_reply::sanitize(spaced), spaced.left(279) + kSwarmEllipsis);
}

TEST(SwarmReplySanitize, CountsUtf16UnitsAndNeverSplitsASurrogatePair) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two units
    // Three further faces, each different, so the row of four is not cut as a repetition.
    const QString others = QString::fromUtf8("\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\xA4\x94");
    const std::vector<SwarmTextCase> cases = {
        // Four faces are eight units: long enough for a first sentence.
        {"sentence of eight units", face + others + ". Yes and more", face + others + "."},
        {"sentence of five units runs on", "abc" + face + ". Yes", "abc" + face + ". Yes"},
        {"repeated pair cut", "Fine " + face + face + face + face, "Fine"},
    };
    for (const SwarmTextCase& c : cases) {
        EXPECT_EQ(swarm_reply::sanitize(c.in), c.out) << c.what;
    }

    // The face takes units 279 and 280, so a plain cut at 280 would keep its high half alone. The
    // whole pair goes instead, leaving 279 units and the ellipsis.
    const QString straddling = swarmPlainText(279) + face + swarmPlainText(30);
    const QString capped = swarm_reply::sanitize(straddling);
    EXPECT_EQ(capped, swarmPlainText(279).trimmed() + kSwarmEllipsis);
    EXPECT_FALSE(swarmHasLoneSurrogate(capped));
}

// The earliest match decides between the lists. ASCII letters, digits and the underscore extend a
// word, so yes_no gives nothing, while é ends one and lets the yes after it count.
TEST(SwarmVoteWord, EarliestWholeWordListWins) {
    const std::vector<SwarmTextCase> cases = {
        {"upper case", "YES", "yes"},
        {"no list", "Nope!", "no"},
        {"maybe list", "It depends", "maybe"},
        {"no before maybe", "No, maybe later", "no"},
        {"maybe before no", "Maybe, but no.", "maybe"},
        {"not is no word", "I'm not sure", "yes"},
        {"no boundary inside unsure", "Unsure", "maybe"},
        {"two-word entry first", "I could be wrong but yes", "maybe"},
        {"none", "Sounds great", ""},
        {"empty", "", ""},
        {"yesterday is no yes", "yesterday", ""},
        {"underscore is a word character", "yes_no", ""},
        {"digits are word characters", "no1 maybe", "maybe"},
        {"non-ASCII letters are boundaries", QString::fromUtf8("\xC3\xA9yes"), "yes"},
        {"emoji before the word", QString::fromUtf8("\xF0\x9F\xA4\x94 kind of"), "maybe"},
        {"across a carriage return", "well\rnah", "no"},
    };
    for (const SwarmTextCase& c : cases) {
        EXPECT_EQ(swarm_reply::parseVoteWord(c.in), c.out) << c.what;
    }
}

}  // namespace
