#include <algorithm>

#include <gtest/gtest.h>

#include "infer_report/pdf_kit/pdf_block.h"
#include "pdf_kit_test_fonts.h"

using namespace pdf_kit;

namespace {

constexpr double kPageNear = 0.01;
const double kContentBottom = PageSetup{}.paper.height() - PageSetup{}.margin;

void expectWithinPages(const Recording& recording, RecordedKind kind) {
    for (const RecordedItem& item : recording.ofKind(kind)) {
        EXPECT_GE(item.rect.top(), PageSetup{}.margin - kPageNear);
        EXPECT_LE(item.rect.bottom(), kContentBottom + kPageNear) << item.text.toStdString();
    }
}

TEST(PdfKitPages, ABlockTallerThanWhatIsLeftGoesToTheNextPage) {
    const Recording recording = recordBlocks({
        tagged("first", box(BoxStyle{.width = 100, .height = 700})),
        tagged("second", box(BoxStyle{.width = 100, .height = 100})),
        tagged("third", box(BoxStyle{.width = 100, .height = 60})),
    });
    ASSERT_EQ(recording.pageCount, 2);
    const RecordedItem first = recording.tagged("first").at(0);
    const RecordedItem second = recording.tagged("second").at(0);
    const RecordedItem third = recording.tagged("third").at(0);
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(second.page, 1);
    EXPECT_NEAR(second.rect.top(), 36, kPageNear);
    EXPECT_EQ(third.page, 1);
    EXPECT_NEAR(third.rect.top(), second.rect.bottom(), kPageNear);
}

TEST(PdfKitPages, ABlockTallerThanAPageStartsOnAPageOfItsOwn) {
    const Recording recording = recordBlocks({
        text("before"),
        tagged("huge", box(BoxStyle{.width = 10, .height = 900})),
        tagged("after", text("after")),
    });
    EXPECT_EQ(recording.tagged("huge").at(0).page, 1);
    EXPECT_NEAR(recording.tagged("huge").at(0).rect.top(), 36, kPageNear);
    EXPECT_EQ(recording.tagged("after").at(0).page, 2);
}

TEST(PdfKitPages, ATableBreaksBetweenRowsAndRepeatsItsHeader) {
    TableSpec spec;
    spec.headerRows = 1;
    spec.border = Line{};
    spec.fullWidth = true;
    TableRow header;
    header.cells = {text("Sample", TextStyle{}.withBold()), text("CPU ms", TextStyle{}.withBold())};
    spec.rows.push_back(header);
    for (int i = 1; i <= 90; ++i) {
        TableRow row;
        row.cells = {text(QString("sample %1").arg(i)), text(QString::number(i * 1.5))};
        spec.rows.push_back(row);
    }
    const Recording recording = recordBlocks({text("Title"), gap(12), table(spec)});
    ASSERT_GE(recording.pageCount, 3);
    const std::vector<RecordedItem> rows = recording.ofKind(RecordedKind::TableRow);
    // Every data row once, in order; the header first on every page.
    int expectedRow = 1;
    int page = -1;
    for (const RecordedItem& row : rows) {
        if (row.page != page) {
            page = row.page;
            EXPECT_TRUE(row.header) << "page " << page;
            EXPECT_EQ(row.row, 0);
            continue;
        }
        EXPECT_FALSE(row.header);
        EXPECT_EQ(row.row, expectedRow++);
    }
    EXPECT_EQ(expectedRow, 91);
    EXPECT_EQ(page, recording.pageCount - 1);
    expectWithinPages(recording, RecordedKind::TableRow);
    // A page's rows follow each other without a gap; a repeated header starts at the top margin.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].page == rows[i - 1].page) {
            EXPECT_NEAR(rows[i].rect.top(), rows[i - 1].rect.bottom(), kPageNear);
        } else {
            EXPECT_NEAR(rows[i].rect.top(), 36, kPageNear);
        }
    }
}

TEST(PdfKitPages, AHeaderDoesNotStayAloneAtThePageBottom) {
    TableSpec spec;
    spec.headerRows = 1;
    spec.rows = {TableRow{{text("Header")}}, TableRow{{text("first data row")}}};
    // Room is left for the header, not for the header and the first row.
    const Recording fill = recordBlocks({box(BoxStyle{.width = 10, .height = 10}), table(spec)});
    const double headerHeight = fill.ofKind(RecordedKind::TableRow).at(0).rect.height();
    const double filler = PageSetup{}.contentHeight() - headerHeight - 1;
    const Recording recording = recordBlocks({box(BoxStyle{.width = 10, .height = filler}), table(spec)});
    const std::vector<RecordedItem> rows = recording.ofKind(RecordedKind::TableRow);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].page, 1);
    EXPECT_EQ(rows[1].page, 1);
}

// A section heading with its note, a gap and a table whose header keeps its first data row: what must not stay
// alone at a page's bottom.
std::vector<Block> headedTable(double filler, bool keep) {
    const auto kept = [keep](Block block) { return keep ? keepWithNext(std::move(block)) : block; };
    TableSpec spec;
    spec.headerRows = 1;
    spec.border = Line{};
    spec.rows = {TableRow{{text("Machine")}}, TableRow{{text("row one")}}, TableRow{{text("row two")}}};
    return {tagged("filler", box(BoxStyle{.width = 10, .height = filler})),
            tagged("heading", kept(padded(text("Micro-drift", TextStyle{}.withBold()), Insets{0, 14, 0, 6}))),
            kept(tagged("note", text("Every output element compared.", TextStyle{}.withSize(7)))), gap(6), table(spec)};
}

TEST(PdfKitPages, AKeptHeadingGoesToThePageOfTheStartOfWhatFollows) {
    const Recording measured = recordBlocks(headedTable(10, true));
    const std::vector<RecordedItem> rows = measured.ofKind(RecordedKind::TableRow);
    ASSERT_EQ(rows.size(), 3u);
    // Room for the heading, its note, the gap and the table header, not for the first data row.
    const double uptoHeader = rows[0].rect.bottom() - measured.tagged("heading").at(0).rect.top();
    const double filler = PageSetup{}.contentHeight() - uptoHeader - rows[1].rect.height() / 2;

    const Recording plain = recordBlocks(headedTable(filler, false));
    EXPECT_EQ(plain.tagged("heading").at(0).page, 0) << "without the keep the heading stays alone";
    EXPECT_EQ(plain.tagged("note").at(0).page, 0);
    EXPECT_EQ(plain.ofKind(RecordedKind::TableRow).at(0).page, 1);

    const Recording kept = recordBlocks(headedTable(filler, true));
    ASSERT_EQ(kept.pageCount, 2);
    const RecordedItem heading = kept.tagged("heading").at(0);
    EXPECT_EQ(heading.page, 1);
    EXPECT_NEAR(heading.rect.top(), 36, kPageNear);
    EXPECT_EQ(kept.tagged("note").at(0).page, 1);
    const std::vector<RecordedItem> keptRows = kept.ofKind(RecordedKind::TableRow);
    ASSERT_EQ(keptRows.size(), 3u) << "the header is not repeated";
    for (const RecordedItem& row : keptRows) {
        EXPECT_EQ(row.page, 1);
    }
    // The gaps between them are kept as they were.
    EXPECT_NEAR(keptRows[0].rect.top() - heading.rect.top(), uptoHeader - rows[0].rect.height(), kPageNear);
    expectWithinPages(kept, RecordedKind::TableRow);
}

TEST(PdfKitPages, AKeptGroupThatFitsOrCannotFitIsPlacedAsItComes) {
    const Block heading = keepWithNext(tagged("heading", text("Heading", TextStyle{}.withBold())));
    // It fits with what follows: nothing moves.
    const Recording fits = recordBlocks({heading, tagged("next", text("what follows"))});
    EXPECT_EQ(fits.pageCount, 1);
    EXPECT_NEAR(fits.tagged("heading").at(0).rect.top(), 36, kPageNear);
    // What follows is taller than a page: the heading stays where it is and the block starts its own page.
    const Recording tall =
        recordBlocks({text("before"), heading, tagged("huge", box(BoxStyle{.width = 10, .height = 900}))});
    EXPECT_EQ(tall.tagged("heading").at(0).page, 0);
    EXPECT_EQ(tall.tagged("huge").at(0).page, 1);
    // A kept block at the end of the flow is placed all the same.
    const Recording last = recordBlocks({text("before"), heading});
    EXPECT_EQ(last.runTexts(), (QStringList{"before", "Heading"}));
}

TEST(PdfKitPages, TextAndColumnsBreakBetweenLinesAndChildren) {
    QStringList lines;
    for (int i = 1; i <= 70; ++i) {
        lines << QString("line %1").arg(i);
    }
    const Recording recording = recordBlocks({
        column({text("Per-device runs", TextStyle{}.withBold()), gap(10),
                text(lines.join('\n'), TextStyle{}.withLineSpacing(3))},
               {.spacing = 4}),
    });
    ASSERT_EQ(recording.pageCount, 2);
    const QStringList texts = recording.runTexts();
    EXPECT_EQ(texts, QStringList{"Per-device runs"} + lines);
    expectWithinPages(recording, RecordedKind::TextRun);
    const std::vector<RecordedItem> runs = recording.ofKind(RecordedKind::TextRun);
    const auto firstOnSecondPage =
        std::find_if(runs.begin(), runs.end(), [](const RecordedItem& run) { return run.page == 1; });
    ASSERT_NE(firstOnSecondPage, runs.end());
    // The space between lines is left out at the top of a page; kept everywhere else.
    EXPECT_NEAR(firstOnSecondPage->rect.top(), 36, kPageNear);
    for (auto run = runs.begin() + 2; run != runs.end(); ++run) {
        if (run != firstOnSecondPage) {
            EXPECT_NEAR(run->rect.top(), (run - 1)->rect.bottom() + 3, kPageNear);
        }
    }
    // The column and the text are recorded once, where they start.
    EXPECT_EQ(recording.ofKind(RecordedKind::Column).size(), 1u);
    EXPECT_EQ(recording.ofKind(RecordedKind::Column).at(0).page, 0);
    EXPECT_EQ(recording.ofKind(RecordedKind::Text).size(), 2u);
}

}  // namespace
