/*
 * Drives the emoji pop-in and the row of reaction emojis directly, with no chat around them, and
 * compares their sizes, images, opacity, tooltips and layout with fixed values. The pop-in is
 * checked by moving its animation to chosen times, so no test waits for real time. The row is
 * built from JSON that is partly malformed, far too long or empty, and is then read back through
 * its labels. Tooltips pass through a helper that undoes their HTML, so they can be compared with
 * the sentences that went in.
 */
#include <optional>
#include <string>

#include <QLabel>
#include <QTextDocument>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/sentence_reactions.h"
#include "chat/ui/sentence_reaction_row.h"
#include "persona/ui/emoji_pop_in.h"
#include "support/widget_shot.h"

namespace {

TEST(EmojiPopIn, PlaysOnceFromNothingThroughAnOvershootToGone) {
    EmojiPopIn pop("grinning_face_3d.png");
    EXPECT_TRUE(pop.hasImage());
    EXPECT_EQ(pop.size(), QSize(52, 52));
    QVariantAnimation* run = pop.animation();
    EXPECT_EQ(run->state(), QAbstractAnimation::Running) << "it starts by itself";
    EXPECT_EQ(run->duration(), 480);
    EXPECT_EQ(run->loopCount(), 1);

    struct Case {
        int ms;
        std::optional<double> scale;
        double opacity;
    };
    // The run lasts 480 ms, so 48 ms is a tenth of it with opacity halfway up, and 432 ms is nine
    // tenths with opacity halfway down again. The scale is given only where it is pinned: 0 at the
    // start and 1.25, above full size, at the middle.
    const Case cases[] = {
        {0, 0.0, 0.0}, {48, std::nullopt, 0.5}, {240, 1.25, 1.0}, {384, std::nullopt, 1.0}, {432, std::nullopt, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Setting the time updates scale and opacity at once, so each case reads an exact moment
        // and does not depend on the timer.
        run->setCurrentTime(c.ms);
        if (c.scale) {
            EXPECT_NEAR(pop.scale(), *c.scale, 1e-9);
        }
        EXPECT_NEAR(pop.opacity(), c.opacity, 1e-9);
    }
    // With a loop count of 1, reaching the full duration also stops the animation. The scale has
    // come back from 1.25 to 1.0 by then, while the opacity is 0.
    run->setCurrentTime(480);
    EXPECT_EQ(run->state(), QAbstractAnimation::Stopped);
    EXPECT_NEAR(pop.scale(), 1.0, 1e-9);
    EXPECT_NEAR(pop.opacity(), 0.0, 1e-9);
}

TEST(EmojiPopIn, AFileThatCannotBeLoadedLeavesAnEmptyBox) {
    // A missing name, an empty name and a path that leads out of the folder all end the same way:
    // no image, but the box keeps its 52 by 52 size.
    for (const char* file : {"no_such_face.png", "", "../logo.png"}) {
        SCOPED_TRACE(file);
        EmojiPopIn pop(file);
        EXPECT_FALSE(pop.hasImage());
        EXPECT_EQ(pop.size(), QSize(52, 52));
    }
}

// Reads the tooltip the way Qt renders rich text. A sentence with escaped markup comes back with
// its "<b>" intact, whereas unescaped markup would be taken as formatting and vanish from the
// result.
QString plainTip(const QLabel* item) {
    QTextDocument document;
    document.setHtml(item->toolTip());
    return document.toPlainText();
}

TEST(SentenceReactionRow, EachRecordIsAnImageWithItsSentenceAsPlainTooltip) {
    // Five entries: a whole record, one with an unknown image file, one without a sentence, one
    // that is no object, and one whose file name is a number.
    const KessalJson reactions =
        kessal_json::parse(R"([{"sentence":"That is <b>great</b> & fun!","emoji_file":"grinning_face_3d.png"},)"
                           R"({"sentence":"Hmm, really?","emoji_file":"no_such_face.png"},)"
                           R"({"emoji_file":"pensive_face_3d.png"},)"
                           R"("not a record",)"
                           R"({"sentence":"Odd.","emoji_file":7}])");
    SentenceReactionRow row(reactions);
    // A bad entry still takes a place, so the index of an item equals the index of its record. The
    // table below relies on that.
    ASSERT_EQ(row.items().size(), 5U);
    const struct {
        bool image;
        const char* sentence;
    } expected[] = {
        {true, "That is <b>great</b> & fun!"}, {false, "Hmm, really?"}, {true, ""}, {false, ""}, {false, "Odd."}};
    for (std::size_t index = 0; index < row.items().size(); ++index) {
        SCOPED_TRACE(index);
        const QLabel* item = row.items()[index];
        EXPECT_EQ(item->size(), QSize(22, 22));
        EXPECT_EQ(!item->pixmap().isNull(), expected[index].image);
        EXPECT_EQ(plainTip(item), QString::fromUtf8(expected[index].sentence));
    }
    row.resize(440, row.heightForWidth(440));
    saveWidgetShot(row, "sentence_reaction_row");
}

// A file may hold more reactions than a reply gets, and a sentence of megabytes: the row shows the first
// reactions, each sentence cut where it is shown.
TEST(SentenceReactionRow, ShowsTheFirstReactionsOfALongListWithTheirSentencesCut) {
    const std::string longSentence(200'000, 'w');
    KessalJson reactions = KessalJson::array();
    // Goes 50 past the limit, so the row has to drop entries. Only entry 0 carries the 200,000
    // character sentence.
    for (int index = 0; index < kMaxReactionsPerReply + 50; ++index) {
        reactions.push_back({{"sentence", index == 0 ? longSentence : "Sentence " + std::to_string(index)},
                             {"emoji_file", "neutral_face_3d.png"}});
    }
    SentenceReactionRow row(reactions);
    ASSERT_EQ(row.items().size(), static_cast<std::size_t>(kMaxReactionsPerReply));
    // Counts the labels among the row's children too, so surplus labels that were created but not
    // listed in items() would show up.
    EXPECT_EQ(row.findChildren<QLabel*>().size(), kMaxReactionsPerReply);
    EXPECT_EQ(plainTip(row.items()[0]), shown_text::label(QString::fromStdString(longSentence)));
    // Indexes start at 0, so the last reaction kept is the limit minus one, which proves that the
    // first ones are kept and not the last.
    EXPECT_EQ(plainTip(row.items().back()),
              QString::fromStdString("Sentence " + std::to_string(kMaxReactionsPerReply - 1)));
}

TEST(SentenceReactionRow, NoReactionsTakeNoRoomAndManyWrapAtTheWidth) {
    for (const char* empty : {"[]", "null", "{}"}) {
        SCOPED_TRACE(empty);
        SentenceReactionRow row(kessal_json::parse(empty));
        EXPECT_TRUE(row.items().empty());
        EXPECT_EQ(row.sizeHint(), QSize(0, 0));
        EXPECT_EQ(row.heightForWidth(300), 0);
    }
    KessalJson many = KessalJson::array();
    for (int index = 0; index < 12; ++index) {
        many.push_back({{"sentence", "Sentence " + std::to_string(index)}, {"emoji_file", "neutral_face_3d.png"}});
    }
    SentenceReactionRow row(many);
    // At its own hinted width the row needs just one line, which gives the height to compare the
    // narrow row with.
    const int oneLine = row.heightForWidth(row.sizeHint().width());
    EXPECT_EQ(row.sizeHint().height(), oneLine);
    EXPECT_GT(row.heightForWidth(120), oneLine) << "a narrow row wraps onto more lines";
    // The height must be the one for this width, or wrapped items could fall outside the row and
    // fail the containment check below.
    row.resize(120, row.heightForWidth(120));
    row.show();
    for (std::size_t index = 0; index < row.items().size(); ++index) {
        const QRect box = row.items()[index]->geometry();
        EXPECT_TRUE(row.rect().contains(box)) << index;
        // Compares each item only with those before it, so every pair is checked once.
        for (std::size_t other = 0; other < index; ++other) {
            EXPECT_FALSE(box.intersects(row.items()[other]->geometry())) << index << " overlaps " << other;
        }
    }
}

}  // namespace
