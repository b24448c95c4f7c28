/*
 * Checks how a table divides its width among columns and how cells wrap. Each test fills a
 * TableSpec, lays it out through recordBlocks and reads positions back from the recording, in
 * points from the page's top left corner. Column widths are not recorded as such: they are worked
 * out from the left edges of neighbouring texts, which contentLefts collects from the first row.
 * The expected positions therefore add up the page margin of 36, the widths of the columns before
 * and the cell padding.
 */
#include <gtest/gtest.h>

#include "infer_report/pdf_kit/pdf_block.h"
#include "pdf_kit_test_fonts.h"

using namespace pdf_kit;

namespace {

constexpr double kTableNear = 0.01;

TableRow textRow(const QStringList& texts, const TextStyle& style = {}) {
    TableRow row;
    for (const QString& t : texts) {
        row.cells.emplace_back(text(t, style));
    }
    return row;
}

// The left edges of the cells' contents in the first recorded row, and the table's rect.
std::vector<double> contentLefts(const Recording& recording) {
    std::vector<double> lefts;
    // Texts are picked by height alone: one belongs to the first row if it starts above that row's
    // bottom edge. This holds only while the table stays on one page and no text stands above it,
    // because positions start again at the top of each page.
    const RecordedItem firstRow = recording.ofKind(RecordedKind::TableRow).at(0);
    for (const RecordedItem& item : recording.ofKind(RecordedKind::Text)) {
        if (item.rect.top() < firstRow.rect.bottom()) {
            lefts.push_back(item.rect.left());
        }
    }
    return lefts;
}

TEST(PdfKitTable, SizesColumnsByTheirContent) {
    const TextStyle cell = TextStyle{}.withSize(7);
    TableSpec spec;
    spec.rows = {textRow({"N", "Machine", "Y"}, cell), textRow({"12", "a rather long machine name", "N"}, cell)};
    spec.headerRows = 1;
    spec.border = Line{};
    const Recording compact = recordBlocks({table(spec)});
    // The same spec is laid out twice, so the two recordings differ in nothing but this flag.
    spec.fullWidth = true;
    const Recording full = recordBlocks({table(spec)});

    const RecordedItem compactTable = compact.ofKind(RecordedKind::Table).at(0);
    const RecordedItem fullTable = full.ofKind(RecordedKind::Table).at(0);
    EXPECT_LT(compactTable.rect.width(), 200);
    EXPECT_NEAR(fullTable.rect.width(), PageSetup{}.contentWidth(), kTableNear);

    for (const Recording* recording : {&compact, &full}) {
        const std::vector<double> lefts = contentLefts(*recording);
        ASSERT_EQ(lefts.size(), 3u);
        // Every cell has the same padding before its text, so the distance between two texts' left
        // edges is the full width of the column between them.
        const double first = lefts[1] - lefts[0];
        const double second = lefts[2] - lefts[1];
        // The long machine name makes the middle column the widest; the padding of 5 sits before each text.
        EXPECT_GT(second, 3 * first);
        EXPECT_NEAR(lefts[0], 36 + 5, kTableNear);
    }
    // Full width shares the room in proportion to the content: every column grows.
    const std::vector<double> compactLefts = contentLefts(compact);
    const std::vector<double> fullLefts = contentLefts(full);
    EXPECT_GT(fullLefts[1] - fullLefts[0], compactLefts[1] - compactLefts[0]);
    EXPECT_GT(fullLefts[2] - fullLefts[1], compactLefts[2] - compactLefts[1]);
}

TEST(PdfKitTable, WrapsCellsWhenTheContentIsWiderThanTheRoom) {
    QStringList wide;
    for (int i = 0; i < 6; ++i) {
        wide << "a long cell text that cannot stay on one line";
    }
    TableSpec spec;
    spec.rows = {textRow(wide)};
    spec.fullWidth = true;
    const Recording recording = recordBlocks({table(spec)});
    const RecordedItem laid = recording.ofKind(RecordedKind::Table).at(0);
    EXPECT_LE(laid.rect.width(), PageSetup{}.contentWidth() + kTableNear);
    // Every cell's text keeps within the table, on several lines.
    const std::vector<RecordedItem> runs = recording.ofKind(RecordedKind::TextRun);
    // A wrapped text records one run per line. Six cells with more than 12 runs means more than
    // two lines per cell on average.
    EXPECT_GT(runs.size(), 6u * 2);
    for (const RecordedItem& run : runs) {
        EXPECT_LE(run.rect.right(), laid.rect.right() + kTableNear);
    }
}

TEST(PdfKitTable, FixedAndFlexColumnsAndCellPadding) {
    TableSpec spec;
    // The fixed column takes its 78 first and the two flex columns share the rest equally. The
    // second text thus starts at 36 + 78 + 2 = 116, and the third half of the remaining width
    // further on.
    spec.columns = {ColumnWidth::fixed(78), ColumnWidth::flex(), ColumnWidth::flex()};
    TableRow heading = textRow({"", "s1", "s2"});
    heading.fill = QColor(0xEEEEEE);
    TableRow values = textRow({"device", "1.000", "2.000"});
    values.cells[2].fill = QColor(0xFF0000);
    spec.rows = {heading, values};
    spec.cellPadding = Insets::all(2);
    // The border takes no room: none of the positions and heights expected below has a term for
    // its 0.25.
    spec.border = Line{QColor(0xE0E0E0), 0.25};
    const Recording recording = recordBlocks({table(spec)});
    const std::vector<double> lefts = contentLefts(recording);
    ASSERT_EQ(lefts.size(), 3u);
    const double content = PageSetup{}.contentWidth();
    EXPECT_NEAR(lefts[0], 36 + 2, kTableNear);
    EXPECT_NEAR(lefts[1], 36 + 78 + 2, kTableNear);
    EXPECT_NEAR(lefts[2], 36 + 78 + (content - 78) / 2 + 2, kTableNear);
    const std::vector<RecordedItem> rows = recording.ofKind(RecordedKind::TableRow);
    ASSERT_EQ(rows.size(), 2u);
    // The table spans the content width although fullWidth is not set, because the flex columns
    // use up what is left.
    EXPECT_NEAR(rows[0].rect.width(), content, kTableNear);
    // The row is as tall as its tallest cell plus the padding above and below.
    const RecordedItem firstText = recording.ofKind(RecordedKind::Text).at(0);
    EXPECT_NEAR(rows[0].rect.height(), firstText.rect.height() + 4, kTableNear);
    EXPECT_NEAR(rows[1].rect.top(), rows[0].rect.bottom(), kTableNear);
}

TEST(PdfKitTable, ANestedTableIsNeverSqueezedBelowItsLongestWord) {
    TableSpec inner;
    inner.rows = {textRow({"Supercalifragilistic"})};
    TableSpec outer;
    QStringList words;
    for (int i = 0; i < 200; ++i) {
        words << "word";
    }
    // The 200 words want far more width than the page has, so sharing the room by content alone
    // would leave the nested table almost nothing.
    outer.rows = {TableRow{{tagged("inner", table(inner)), text(words.join(' '))}}};
    outer.fullWidth = true;
    const Recording recording = recordBlocks({table(outer)});
    // The long text wraps in the second column; the nested table keeps its word whole.
    EXPECT_TRUE(recording.runTexts().contains("Supercalifragilistic"));
    // The two fives below are the padding after the nested table and the padding before the long
    // text. The long text is recorded last, which is why back() finds it.
    const RecordedItem nested = recording.tagged("inner").at(0);
    const RecordedItem longText = recording.ofKind(RecordedKind::Text).back();
    EXPECT_NEAR(longText.rect.left(), nested.rect.right() + 5 + 5, kTableNear);
    // One run is the nested word, so more than three runs means at least three lines of the long
    // text.
    EXPECT_GT(recording.ofKind(RecordedKind::TextRun).size(), 3u);
}

}  // namespace
