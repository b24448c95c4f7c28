/*
 * Checks how a reply that grows on screen is cut into sentences, and which emoji face a sentence
 * gets. The cutter is handed the whole text so far each time and remembers how much it has
 * consumed, so a sentence comes out once; flushTail then gives what is left after the last
 * sentence end. The face rules and their hash are checked apart from the cutter, with plain
 * tables.
 */
#include "chat/sentence_reactions.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"

namespace sentence_reactions_test {

// One text of a growing reply and the sentences it finishes.
struct Step {
    const char* text;
    QStringList sentences;
};

// The steps share one cutter, so their order matters: what a step finishes depends on how far the
// steps before it have consumed the text.
void drainAll(SentenceStreamReactions& cut, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(cut.drainNewSentences(QString::fromUtf8(step.text)), step.sentences);
    }
}

// The question in the third step comes out alone because the first sentence was consumed a step
// earlier. A run of marks such as "!!!" ends one sentence, not three, and "…" ends one too.
TEST(SentenceStreamReactions, CutsEachFinishedSentenceOnce) {
    SentenceStreamReactions cut;
    drainAll(cut, {
                      {"Hello there", {}},
                      {"Hello there, friend. How", {"Hello there, friend."}},
                      {"Hello there, friend. How are you?", {"How are you?"}},
                      {"Hello there, friend. How are you?  ", {}},
                      {"Hello there, friend. How are you?  Great!!! And then… more", {"Great!!!", "And then…"}},
                  });
    // The space after "then…" is consumed as well, so the position rests right before "more".
    EXPECT_EQ(cut.consumed(), QString("Hello there, friend. How are you?  Great!!! And then… ").size());
    EXPECT_TRUE(cut.flushTail().isEmpty());  // "more" is too short
}

// The limit lies at seven units, end mark included: "Hi yo." has six and is dropped, "Hi you." has
// seven and is kept. A dropped sentence is still consumed, so it does not join the next one. A
// line break inside a sentence does not end it.
TEST(SentenceStreamReactions, ShortSentencesAreConsumedWithoutAReaction) {
    struct Case {
        const char* text;
        QStringList sentences;
    };
    const Case cases[] = {
        {"Hi. Yo!", {}},
        {"Hi yo. Hi you.", {"Hi you."}},
        {"Hello. This one is long enough.", {"This one is long enough."}},
        {"...?!", {}},
        {"Line one\nstill one. Next", {"Line one\nstill one."}},
        {"   Spaced out sentence.   ", {"Spaced out sentence."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SentenceStreamReactions cut;
        EXPECT_EQ(cut.drainNewSentences(QString::fromUtf8(c.text)), c.sentences);
    }
}

// The tail has the same limit as a sentence: "tail12" has six units and is dropped, "tail123" has
// seven. Flushing consumes the tail either way, so a second flush, or draining the same text
// again, gives nothing.
TEST(SentenceStreamReactions, TheTailIsFlushedOnceWhenLongEnough) {
    struct Case {
        const char* text;
        QStringList tail;
    };
    const Case cases[] = {
        {"a reply without any end", {"a reply without any end"}},
        {"Done here. and a tail  ", {"and a tail"}},
        {"Done here. tail12", {}},
        {"Done here. tail123", {"tail123"}},
        {"Done here.", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SentenceStreamReactions cut;
        cut.drainNewSentences(QString::fromUtf8(c.text));
        EXPECT_EQ(cut.flushTail(), c.tail);
        EXPECT_TRUE(cut.flushTail().isEmpty());
        EXPECT_TRUE(cut.drainNewSentences(QString::fromUtf8(c.text)).isEmpty());
    }
}

// A text shorter than the one before is taken as a new reply, so the second step gives its
// sentence again although the first step already had. The third text grows from there and adds
// just its new sentence.
TEST(SentenceStreamReactions, AShorterTextStartsTheCutOver) {
    SentenceStreamReactions cut;
    drainAll(cut, {
                      {"First sentence here. Second one here.", {"First sentence here.", "Second one here."}},
                      {"First sentence here.", {"First sentence here."}},
                      {"First sentence here. Other words now.", {"Other words now."}},
                  });
    cut.reset();
    EXPECT_EQ(cut.consumed(), 0);
    EXPECT_EQ(cut.drainNewSentences("First sentence here."), QStringList{"First sentence here."});
}

TEST(SentenceStreamReactions, SeparatorsAfterASentenceAndADamagedCharacterInIt) {
    SentenceStreamReactions cut;
    // Line and paragraph separators end the white space after a sentence like spaces do; a lone surrogate is one
    // more character of its sentence.
    const QString text = QString("First one here.\u2028\u2029Second ") + QChar(0xd800) + " here! rest";
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    EXPECT_EQ(cut.drainNewSentences(text),
              (QStringList{"First one here.", QString("Second ") + QChar(0xd800) + " here!"}));
    // The four units left over are the unfinished "rest".
    EXPECT_EQ(cut.consumed(), text.size() - 4);
}

TEST(SentenceStreamReactions, LengthsCountUtf16Units) {
    SentenceStreamReactions cut;
    // Each emoji is two UTF-16 units: three and a full stop make seven, so the sentence counts; four make a
    // tail of eight.
    EXPECT_EQ(cut.drainNewSentences("😀😀😀. "), QStringList{"😀😀😀."});
    // Three emoji make six units, and the full stop and the space after it bring that to eight.
    EXPECT_EQ(cut.consumed(), 8);
    EXPECT_EQ(cut.drainNewSentences("😀😀😀. 😀😀😀😀"), QStringList{});
    EXPECT_EQ(cut.flushTail(), QStringList{"😀😀😀😀"});
}

// The order of the rules decides. "!!" wins over sad words, and a question mark wins over "good".
// Two happy words laugh where one grins, two sad words outweigh one happy word, and one of each is
// neutral. The two train sentences differ just in outer white space and get the same face.
TEST(PickEmojiForSentence, FirstRuleThatApplies) {
    struct Case {
        const char* sentence;
        const char* face;
    };
    const Case cases[] = {
        {"That is terrible news, sorry!!", "face_with_tears_of_joy_3d.png"},
        {"Thank you, I'm glad.", "face_with_tears_of_joy_3d.png"},
        {"GOOD and GREAT.", "face_with_tears_of_joy_3d.png"},
        {"Is that good?", "astonished_face_3d.png"},
        {"Why?!", "astonished_face_3d.png"},
        {"That was a good day.", "grinning_face_3d.png"},
        {"Wow!", "grinning_face_3d.png"},
        {"I feel sad and upset but it is nice.", "pensive_face_3d.png"},
        {"No way.", "pensive_face_3d.png"},
        {"good but bad.", "neutral_face_3d.png"},
        {"Okay then.", "neutral_face_3d.png"},
        {"The train leaves at seven tonight.", "winking_face_3d.png"},
        {"  The train leaves at seven tonight.\n", "winking_face_3d.png"},
        {"We walked along the river bank.", "hushed_face_3d.png"},
        {"", "grinning_face_with_big_eyes_3d.png"},
        {"   ", "winking_face_3d.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(pickEmojiForSentence(QString::fromUtf8(c.sentence)), QString::fromUtf8(c.face));
    }
}

// Each byte is XORed in before the multiplication, which is what sets FNV-1a apart from FNV-1. The
// "é" row goes in as two UTF-8 bytes, so hashing its single UTF-16 unit would not match.
TEST(PickEmojiForSentence, Hash32IsFnv1aOverUtf8) {
    struct Case {
        const char* text;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x811c9dc5u},
        {"a", 0xe40c292cu},
        {"foobar", 0xbf9cf968u},
        {"é", 0x1e9de8c1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hash32(QString::fromUtf8(c.text)), c.hash);
    }
}

// The table above names eight faces; this goes through the full list, so a misspelt or unpackaged
// file is also found for a face that has no row there.
TEST(PickEmojiForSentence, EveryFaceIsAPackagedImage) {
    ASSERT_EQ(reactionFaces().size(), 10);
    for (const QString& face : reactionFaces()) {
        SCOPED_TRACE(face.toStdString());
        EXPECT_TRUE(QFileInfo(packaged_assets::path("assets/emoji/" + face)).isFile());
    }
}

}  // namespace sentence_reactions_test
