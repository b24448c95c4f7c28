/*
 * Each test builds a small tree of blocks, has recordBlocks lay it out, and checks the rectangles,
 * styles and text runs that come back. Blocks are found again by a tag or by their kind. Recorded
 * positions are page coordinates, so the expected ones are offsets added to the corner where the
 * content starts. Text is mostly measured against other recorded text or against a given width,
 * which keeps the tests from depending on the exact size of a font's letters.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "infer_report/pdf_kit/pdf_block.h"
#include "pdf_kit_test_fonts.h"

using namespace pdf_kit;

namespace {

// The difference allowed for positions that come from measured text or divided widths, where
// doubles do not add up exactly.
constexpr double kNear = 0.01;
// The corner of the default page where the first block starts. A test that puts another block
// first has to add that block's height.
constexpr double kLeft = 36;
constexpr double kTop = 36;

// Finds the one item with this tag. A missing or repeated tag fails the test without stopping it,
// and the empty item returned for a missing one keeps front() from being called on an empty
// vector.
RecordedItem only(const Recording& recording, const QString& tag) {
    const std::vector<RecordedItem> found = recording.tagged(tag);
    EXPECT_EQ(found.size(), 1u) << tag.toStdString();
    return found.empty() ? RecordedItem{} : found.front();
}

// Each laid-out line of text is one run, in reading order, so the number of runs is the number of
// lines.
std::vector<RecordedItem> runsOf(const Recording& recording) {
    return recording.ofKind(RecordedKind::TextRun);
}

TEST(PdfKitText, WrapsAtSpacesWithinTheWidthAndKeepsEveryWord) {
    struct Case {
        const char* text;
        double width;
        // Zero sets no limit.
        int maxLines;
        int expectedLines;  // 0: more than one, as many as needed
    };
    // The long label needs more than one line at 90, and a limit of 2 cuts it there. The single
    // long word is wider than 30 and must be broken inside. The last text would fit in 500, so
    // only its line break can split it.
    const Case cases[] = {
        {"Average CPU Inference Time per Sample across every device", 90, 0, 0},
        {"Average CPU Inference Time per Sample across every device", 90, 2, 2},
        {"short", 90, 2, 1},
        {"Supercalifragilisticexpialidocious", 30, 0, 0},
        {"first line\nsecond line", 500, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The same text without a limit is the reference for which lines a limited layout has to
        // keep.
        const Recording unlimited = recordBlocks({box(pdf_kit::text(text), BoxStyle{.width = c.width})});
        const Recording recording =
            recordBlocks({box(pdf_kit::text(text, {}, {.maxLines = c.maxLines}), BoxStyle{.width = c.width})});
        const std::vector<RecordedItem> runs = runsOf(recording);
        if (c.expectedLines == 0) {
            EXPECT_GT(runs.size(), 1u);
        } else {
            EXPECT_EQ(static_cast<int>(runs.size()), c.expectedLines);
        }
        for (const RecordedItem& run : runs) {
            EXPECT_LE(run.rect.width(), c.width + kNear) << run.text.toStdString();
            EXPECT_NEAR(run.rect.left(), kLeft, kNear);
        }
        // Lines follow each other downward without overlapping.
        for (std::size_t i = 1; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].rect.top(), runs[i - 1].rect.bottom(), kNear);
        }
        // The limit keeps the first lines; without it every letter is kept.
        const QStringList all = unlimited.runTexts();
        EXPECT_EQ(recording.runTexts(), all.mid(0, static_cast<qsizetype>(runs.size())));
        QString joined = all.join(' ');
        // A break at a space or a line break drops that character, so joining the lines with one
        // space gives the text back. A word broken inside loses nothing and is joined with
        // nothing.
        if (text.contains(' ') || text.contains('\n')) {
            EXPECT_EQ(joined, QString(text).replace('\n', ' '));
        } else {
            EXPECT_EQ(all.join(QString()), text);
        }
    }
}

// Lines break where a reader expects: after a space or a hyphen, never at a no-break space.
TEST(PdfKitText, BreaksAfterSpacesAndHyphensAndKeepsNoBreakSpacesTogether) {
    const QChar nbsp(0x00A0);
    struct Case {
        const char* name;
        QString text;
        double width;
        QString joiner;   // what stood where the lines were broken
        QString lineEnd;  // what every line but the last ends with
    };
    // A plain space disappears at the break and has to be put back to compare, while a hyphen
    // stays at the end of its line, so there the joiner is empty.
    const Case cases[] = {
        {"no-break spaces", QString("Device%1name with%1no break%1spaces only%1here").arg(nbsp), 90,
         QStringLiteral(" "), QString()},
        {"hyphens", QStringLiteral("cross-device-aggregate-output-check-of-the-session"), 90, QString(),
         QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording recording = recordBlocks({box(pdf_kit::text(c.text), BoxStyle{.width = c.width})});
        const QStringList lines = recording.runTexts();
        ASSERT_GT(lines.size(), 1) << lines.join('|').toStdString();
        EXPECT_EQ(lines.join(c.joiner), c.text) << lines.join('|').toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A line that starts or ends with a no-break space would show that the text was broken
            // there.
            EXPECT_FALSE(lines[i].startsWith(nbsp) || lines[i].endsWith(nbsp)) << lines[i].toStdString();
            if (i + 1 < lines.size() && !c.lineEnd.isEmpty()) {
                EXPECT_TRUE(lines[i].endsWith(c.lineEnd)) << lines.join('|').toStdString();
            }
        }
        for (const RecordedItem& run : runsOf(recording)) {
            EXPECT_LE(run.rect.width(), c.width + kNear) << run.text.toStdString();
        }
    }
    // A run that allows no break and fits no line is broken between its words, not inside them.
    const QString joined = QString("Device%1name%1with%1no%1break%1spaces").arg(nbsp);
    const QStringList lines = recordBlocks({box(pdf_kit::text(joined), BoxStyle{.width = 90})}).runTexts();
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines) {
        // Splitting at the no-break spaces gives back whole words only if no line break fell
        // inside one. A piece such as "spa" would not be in the list.
        for (const QString& word : line.split(nbsp, Qt::SkipEmptyParts)) {
            EXPECT_TRUE(QStringList({"Device", "name", "with", "no", "break", "spaces"}).contains(word))
                << lines.join('|').toStdString();
        }
    }
}

TEST(PdfKitText, AlignsEachLineInTheWidthAndSpacesLines) {
    const TextStyle spaced = TextStyle{}.withLineSpacing(5);
    const Recording recording = recordBlocks({
        box(tagged("centre", text("middle", {}, {.align = HAlign::Center})), BoxStyle{.width = 300}),
        box(tagged("right", text("end", {}, {.align = HAlign::Right})), BoxStyle{.width = 300}),
        box(text("one\ntwo", spaced), BoxStyle{.width = 300}),
    });
    const std::vector<RecordedItem> runs = runsOf(recording);
    // One run each for the two aligned texts and two for the text with the line break. The indices
    // below rely on this order.
    ASSERT_EQ(runs.size(), 4u);
    // Centred means that the space left of the run equals the space right of it, up to 300 from
    // the start.
    EXPECT_NEAR(runs[0].rect.left() - kLeft, kLeft + 300 - runs[0].rect.right(), kNear);
    EXPECT_NEAR(runs[1].rect.right(), kLeft + 300, kNear);
    // The spacing is added between the lines, so it is the whole distance from the bottom of one
    // to the top of the next.
    EXPECT_NEAR(runs[3].rect.top() - runs[2].rect.bottom(), 5, kNear);
    // An aligned text takes the whole width; a left-aligned one only its widest line.
    EXPECT_NEAR(only(recording, "centre").rect.width(), 300, kNear);
    // The text with two lines was recorded last, so it is the left-aligned one. Its box offers
    // 300, but it takes only what its words need.
    EXPECT_LT(recording.ofKind(RecordedKind::Text).back().rect.width(), 100);
}

TEST(PdfKitText, RecordsItsStyle) {
    const TextStyle style = TextStyle{}.withSize(9).withBold().withColor(QColor(97, 97, 97));
    const Recording recording = recordBlocks({text("note", style)});
    const RecordedItem run = runsOf(recording).at(0);
    EXPECT_EQ(run.style.size, 9);
    EXPECT_TRUE(run.style.bold);
    EXPECT_EQ(run.style.color, QColor(97, 97, 97));
    // A bigger size makes a taller line.
    const RecordedItem big = runsOf(recordBlocks({text("note", style.withSize(24))})).at(0);
    // Going from 9 to 24 is a factor of about 2.7, so twice the height is a bound that leaves room
    // for rounding in the font.
    EXPECT_GT(big.rect.height(), run.rect.height() * 2);
}

TEST(PdfKitRow, ExpandedChildrenShareWhatTheOthersLeave) {
    // The fixed child keeps its 42, and the two expanded ones share the rest by weight, 1 by
    // default and 2 for the last.
    const Recording recording = recordBlocks({row(
        {
            tagged("fixed", box(BoxStyle{.width = 42, .height = 30})),
            tagged("one", expanded(box(BoxStyle{.height = 10}))),
            tagged("two", expanded(box(BoxStyle{.height = 20}), 2)),
        },
        {.spacing = 4, .crossAlign = VAlign::Bottom})});
    const double content = PageSetup{}.contentWidth();
    const RecordedItem fixed = only(recording, "fixed");
    const RecordedItem one = only(recording, "one");
    const RecordedItem two = only(recording, "two");
    // The 8 is two gaps of 4 between three children. With a content width of 500, for example, 450
    // would be left, giving 150 and 300.
    const double shared = content - 42 - 8;
    EXPECT_NEAR(one.rect.width(), shared / 3, kNear);
    EXPECT_NEAR(two.rect.width(), shared * 2 / 3, kNear);
    EXPECT_NEAR(one.rect.left(), fixed.rect.right() + 4, kNear);
    EXPECT_NEAR(two.rect.right(), kLeft + content, kNear);
    // Aligned to the bottom: every child ends where the tallest does.
    EXPECT_NEAR(one.rect.bottom(), fixed.rect.bottom(), kNear);
    // The tallest child is 30 high, so the one of 20 starts 10 lower and the one of 10 starts 20
    // lower.
    EXPECT_NEAR(two.rect.bottom(), fixed.rect.bottom(), kNear);
    EXPECT_NEAR(fixed.rect.top(), kTop, kNear);
}

TEST(PdfKitColumn, SpreadsItsChildrenOverABoundedHeight) {
    // Spreading needs a height to fill, which the box of 130 gives. The free space goes between
    // the labels and none above the first or below the last.
    const Recording recording =
        recordBlocks({box(column(
                              {
                                  tagged("top", text("1.0", {}, {})),
                                  tagged("middle", text("0.5")),
                                  tagged("bottom", text("0")),
                              },
                              {.crossAlign = HAlign::Right, .mainAlign = MainAlign::SpaceBetween}),
                          BoxStyle{.width = 42, .height = 130})});
    const RecordedItem top = only(recording, "top");
    const RecordedItem middle = only(recording, "middle");
    const RecordedItem bottom = only(recording, "bottom");
    EXPECT_NEAR(top.rect.top(), kTop, kNear);
    EXPECT_NEAR(bottom.rect.bottom(), kTop + 130, kNear);
    // The three labels have one line of the same style and so the same height. The two gaps are
    // then equal, and the middle label is centred at 130 / 2 = 65.
    EXPECT_NEAR(middle.rect.center().y(), kTop + 65, kNear);
    for (const RecordedItem& label : {top, middle, bottom}) {
        // The labels differ in width, so equal right edges show that the column aligns them and
        // does not just stack them.
        EXPECT_NEAR(label.rect.right(), kLeft + 42, kNear);
    }
}

TEST(PdfKitWrapRow, StartsANewRunWhenTheNextChildDoesNotFit) {
    std::vector<Block> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(tagged(QString::number(i), box(BoxStyle{.width = 40, .height = 10})));
    }
    // Children in one run are 6 apart and runs are 3 apart, and the box sets the width at which a
    // new run starts.
    const Recording recording =
        recordBlocks({box(wrapRow(items, {.spacing = 6, .runSpacing = 3}), BoxStyle{.width = 140})});
    // 40 + 6 + 40 + 6 + 40 = 132 fits in 140; the fourth starts the next run.
    const double lefts[] = {0, 46, 92, 0, 46};
    const double tops[] = {0, 0, 0, 13, 13};
    for (int i = 0; i < 5; ++i) {
        const RecordedItem item = only(recording, QString::number(i));
        EXPECT_NEAR(item.rect.left(), kLeft + lefts[i], kNear) << i;
        EXPECT_NEAR(item.rect.top(), kTop + tops[i], kNear) << i;
    }
}

TEST(PdfKitStack, PlacesChildrenFromTheEdgesTheyName) {
    struct Case {
        const char* tag;
        Position position;
        QRectF expected;  // relative to the stack's top left
    };
    // One edge on an axis only moves the circle of 5: 20 from the bottom of 204 puts its top at
    // 204 - 20 - 5 = 179. Two opposite edges also set the size, here 340 - 36 - 12 = 292 wide and
    // 204 - 10 - 20 = 174 high. Without any edge the child sits at the top left.
    const Case cases[] = {
        {"top-left", {.left = 10, .top = 5}, QRectF(10, 5, 5, 5)},
        {"bottom-left", {.left = 36, .bottom = 20}, QRectF(36, 204 - 20 - 5, 5, 5)},
        {"top-right", {.top = 0, .right = 4}, QRectF(340 - 4 - 5, 0, 5, 5)},
        {"stretched", {.left = 36, .top = 10, .right = 12, .bottom = 20}, QRectF(36, 10, 340 - 48, 204 - 30)},
        {"unplaced", {}, QRectF(0, 0, 5, 5)},
    };
    std::vector<Block> children;
    for (const Case& c : cases) {
        children.push_back(tagged(c.tag, positioned(circle(5, QColor(0x3B82F6)), c.position)));
    }
    // The gap pushes the stack 50 down the page, so a child placed from the page's corner instead
    // of the stack's would be noticed.
    const Recording recording = recordBlocks({gap(50), stack(children, {.width = 340, .height = 204})});
    const QPointF origin(kLeft, kTop + 50);
    for (const Case& c : cases) {
        EXPECT_EQ(only(recording, c.tag).rect, c.expected.translated(origin)) << c.tag;
    }
    const RecordedItem dot = recording.ofKind(RecordedKind::Circle).front();
    EXPECT_EQ(dot.fill, QColor(0x3B82F6));
}

TEST(PdfKitRotated, TurnsTheTextAndTakesTheTurnedBox) {
    const Recording plain = recordBlocks({text("GPU ms", TextStyle{}.withSize(7))});
    // A quarter turn swaps width and height, so the same text laid out flat gives the expected
    // size.
    const Recording recording =
        recordBlocks({tagged("turned", rotated(text("GPU ms", TextStyle{}.withSize(7)), -std::numbers::pi / 2))});
    const RecordedItem flat = runsOf(plain).at(0);
    const RecordedItem turned = only(recording, "turned");
    const RecordedItem run = runsOf(recording).at(0);
    EXPECT_NEAR(turned.rect.width(), flat.rect.height(), kNear);
    EXPECT_NEAR(turned.rect.height(), flat.rect.width(), kNear);
    // The turned block still starts at the content's corner. Turning the text around a point
    // without moving it back would leave it partly outside its own box.
    EXPECT_NEAR(turned.rect.left(), kLeft, kNear);
    EXPECT_NEAR(turned.rect.top(), kTop, kNear);
    // The angle is recorded in radians, and the run keeps its text as one piece rather than as
    // separate letters.
    EXPECT_NEAR(run.angle, -std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(run.text, "GPU ms");
    // The turned run fills the rotated block's box.
    EXPECT_NEAR(run.rect.left(), turned.rect.left(), kNear);
    EXPECT_NEAR(run.rect.top(), turned.rect.top(), kNear);
    EXPECT_NEAR(run.rect.width(), turned.rect.width(), kNear);
    EXPECT_NEAR(run.rect.height(), turned.rect.height(), kNear);
    EXPECT_EQ(flat.angle, 0);
}

TEST(PdfKitBox, ClipsItsContentAndRecordsFillAndEdges) {
    // border() puts the line on the frame's edges, while the plot below gets a line on its left
    // edge only, so both ways of setting edges are covered.
    BoxStyle frame{.width = 100, .height = 60, .clip = true};
    frame.border(Line{QColor(0xBDBDBD), 0.5});
    BoxStyle plot{.height = 30, .fill = QColor(0xEEEEEE)};
    plot.left = Line{QColor(0x9E9E9E), 0.5};
    const Recording recording = recordBlocks({
        tagged("frame",
               box(stack({positioned(tagged("inside", circle(5, Qt::black)), {.left = 90, .top = 50})}), frame)),
        tagged("outside", circle(5, Qt::black)),
        tagged("plot", box(plot)),
    });
    const RecordedItem framed = only(recording, "frame");
    // The border does not add to the size: the recorded box is exactly 100 by 60.
    EXPECT_EQ(framed.rect, QRectF(kLeft, kTop, 100, 60));
    ASSERT_TRUE(framed.box.has_value());
    EXPECT_TRUE(framed.box->clip);
    EXPECT_EQ(framed.box->bottom->color, QColor(0xBDBDBD));
    // The circle ends at 95 and 55, inside the frame, so nothing of it is cut, but the clip is
    // recorded for it all the same. It comes from the enclosing box and must not reach the sibling
    // after it.
    EXPECT_EQ(only(recording, "inside").clip, framed.rect);
    EXPECT_FALSE(only(recording, "outside").clip.has_value());
    const RecordedItem filled = only(recording, "plot");
    EXPECT_EQ(filled.fill, QColor(0xEEEEEE));
    EXPECT_EQ(filled.box->left->color, QColor(0x9E9E9E));
    EXPECT_FALSE(filled.box->right.has_value());
    // A box without a fixed width and with a left-aligned child is as wide as the child; here it has none.
    EXPECT_EQ(filled.rect.width(), 0);
}

TEST(PdfKitBullet, PutsTheDotBeforeTheTextAtItsOffsets) {
    const Recording recording = recordBlocks({bullet(text("Devices: 2", TextStyle{}.withLineSpacing(5)))});
    const RecordedItem dot = recording.ofKind(RecordedKind::Circle).at(0);
    const RecordedItem run = runsOf(recording).at(0);
    // The offsets add up from the left: 14.17 to the dot, 5.67 for the dot itself and 5.67 more to
    // the text, which therefore starts 25.51 from the edge.
    EXPECT_NEAR(dot.rect.left(), kLeft + 14.17, kNear);
    EXPECT_NEAR(dot.rect.top(), kTop + 4.25, kNear);
    EXPECT_NEAR(dot.rect.width(), 5.67, kNear);
    EXPECT_NEAR(run.rect.left(), dot.rect.right() + 5.67, kNear);
    // The line spacing of 5 applies between lines, so it does not push the first line down.
    EXPECT_NEAR(run.rect.top(), kTop, kNear);
    EXPECT_EQ(dot.fill, QColor(Qt::black));
}

TEST(PdfKitRule, SpansTheWidthAtItsThickness) {
    // The gaps take height but draw nothing, so the rule is found by its distance from the heading
    // above it.
    const Recording recording = recordBlocks({column({text("Heading"), gap(2.83), rule(1), gap(14.17)})});
    const RecordedItem line = recording.ofKind(RecordedKind::Rule).at(0);
    const RecordedItem run = runsOf(recording).at(0);
    EXPECT_NEAR(line.rect.top(), run.rect.bottom() + 2.83, kNear);
    EXPECT_NEAR(line.rect.height(), 1, kNear);
    // The rule is given a thickness but no width, so it takes all the width of the page's content.
    EXPECT_NEAR(line.rect.width(), PageSetup{}.contentWidth(), kNear);
    // The tree: the column at the flow's depth, its children one deeper, the line's run one deeper still.
    EXPECT_EQ(recording.ofKind(RecordedKind::Column).at(0).depth, 0);
    EXPECT_EQ(line.depth, 1);
    EXPECT_EQ(run.depth, 2);
}

}  // namespace
