/*
 * Writes a library's rows file into a temporary save folder, opens the chunks sheet on it and
 * reads back what the list, labels and notices show. The sheet appears only after a background
 * read, so the tests wait for it, or for the returned future when nothing is to open. Clicks go by
 * row position in the list as it stands at that moment, so each click depends on the ones before
 * it.
 */
#include <QFile>
#include <QLabel>

#include "chat/ui/library_chunks_model.h"
#include "chat/ui/library_chunks_sheet.h"
#include "chat/ui/rag_sheet_list.h"
#include "rag_list_reading.h"
#include "rag_ui_window.h"

namespace {

class LibraryChunksSheetTest : public RagUiTest {
protected:
    // The folder name in this path has to match the project id that open() passes, or the sheet
    // would look for its rows elsewhere.
    QString rowsPath() const { return folder.path("models/rag/projects/lib_1/rows.jsonl"); }
    void writeRows(const QByteArray& bytes) const { TempSaveFolder::writeText(rowsPath(), bytes); }
    // Returns void because the ASSERT macros can only be used in such a function; a failed one
    // leaves this helper, not the calling test.
    void copyFixture() const {
        QFile fixture(QStringLiteral(ZZ_AI_TEST_DATA) + "/library_rows.jsonl");
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        writeRows(fixture.readAll());
    }
    // Gives null when no sheet came up in time, so callers assert on the result before using it.
    LibraryChunksSheet* open() {
        showLibraryChunksSheet(page, QString("lib_1"), "Notes");
        // The rows are read on a worker thread.
        EXPECT_TRUE(waitFor([this] { return top<LibraryChunksSheet>() != nullptr; }));
        settle();
        return top<LibraryChunksSheet>();
    }
};

TEST_F(LibraryChunksSheetTest, DocumentsAreSortedAndOpenOneAtATimeOnTheirRowsInFileOrder) {
    copyFixture();
    LibraryChunksSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheetLabel(*sheet, "ragSheetTitle"), "Library chunks");
    EXPECT_EQ(sheetLabel(*sheet, "ragSheetSubtitle"), "Notes · 6 chunks across 4 document(s)");
    // Capitals sort before small letters, so "A.md" and "a.md" are two documents, in that order.
    // The row without a source is grouped under "unknown".
    const QStringList closed = {"A.md | 1 chunk(s)", "a.md | 1 chunk(s)", "b.txt | 3 chunk(s)", "unknown | 1 chunk(s)"};
    EXPECT_EQ(ragListRows(*sheet->model()), closed);
    EXPECT_EQ(sheet->model()->expandedSource(), std::nullopt);

    RagSheetList& list = *sheet->list();
    // Row 2 is "b.txt" while everything is closed. Its three cards are inserted below it, which
    // moves "unknown" from row 3 to row 6.
    ASSERT_TRUE(clickRagListRow(list, 2));
    EXPECT_EQ(ragListRows(*sheet->model()),
              QStringList({"A.md | 1 chunk(s)", "a.md | 1 chunk(s)", "b.txt | 3 chunk(s) +",
                           "1. b.txt · part 0 · b-0 | first of b", "2. b.txt · part 1 | second of b",
                           "3. b.txt | third of b", "unknown | 1 chunk(s)"}));

    // Opening another document closes the one that was open, so the cards of "b.txt" are gone from
    // the list.
    ASSERT_TRUE(clickRagListRow(list, 0));
    EXPECT_EQ(ragListRows(*sheet->model()),
              QStringList({"A.md | 1 chunk(s) +", "1. A.md · A-0 | capital a", "a.md | 1 chunk(s)",
                           "b.txt | 3 chunk(s)", "unknown | 1 chunk(s)"}));

    ASSERT_TRUE(clickRagListRow(list, 1));
    EXPECT_EQ(sheet->model()->expandedSource(), "A.md") << "a tap on a card keeps its document open";
    // With "A.md" open its card takes row 1, which puts "unknown" at row 4. Once that opens and
    // "A.md" closes, "unknown" is back at row 3, where the next click closes it.
    ASSERT_TRUE(clickRagListRow(list, 4));
    EXPECT_EQ(ragListRows(*sheet->model()), QStringList({"A.md | 1 chunk(s)", "a.md | 1 chunk(s)", "b.txt | 3 chunk(s)",
                                                         "unknown | 1 chunk(s) +", "1. unknown | no source at all"}));
    ASSERT_TRUE(clickRagListRow(list, 3));
    EXPECT_EQ(ragListRows(*sheet->model()), closed);
}

TEST_F(LibraryChunksSheetTest, RowsThatAreNotUtf8ShowTheFailureInTheSheet) {
    // The bytes FF and FE cannot occur in UTF-8. The first row is fine on its own, yet one bad row
    // makes the whole read fail and no list is built.
    writeRows("{\"source\":\"a.md\",\"text\":\"fine\"}\n{\"source\":\"b.md\",\"text\":\"\xFF\xFE\"}\n");
    LibraryChunksSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheetLabel(*sheet, "ragSheetTitle"), "Library chunks");
    EXPECT_EQ(sheetLabel(*sheet, "ragSheetSubtitle"), "Notes");
    const QString failure = sheetLabel(*sheet, "ragReadFailure");
    EXPECT_TRUE(failure.startsWith("The library's chunks cannot be read: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("not UTF-8")) << failure.toStdString();
    EXPECT_EQ(sheet->list(), nullptr);
}

TEST_F(LibraryChunksSheetTest, NoLibraryOrNoRowsOpenNothing) {
    struct Case {
        const char* name;
        std::optional<QString> projectId;
        std::optional<QByteArray> rows;
        const char* notice;
    };
    // The first case has rows but no project, so the missing project decides the notice. The last
    // has a file holding only a blank line, an array and text that is not JSON, and it counts as
    // having no rows at all.
    const Case cases[] = {
        {"no open library", std::nullopt, QByteArray("{\"text\":\"t\"}\n"), "Pick a library first"},
        {"no rows file", QString("lib_1"), std::nullopt, "No chunks indexed yet — add documents first"},
        {"no valid row", QString("lib_1"), QByteArray("\n[1]\nnot json\n"),
         "No chunks indexed yet — add documents first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so a file left by the case before would turn "no rows file"
        // into a different case.
        QFile::remove(rowsPath());
        if (c.rows) {
            writeRows(*c.rows);
        }
        const QFuture<QVariant> shown = showLibraryChunksSheet(page, c.projectId, "Notes");
        EXPECT_TRUE(waitFor([&shown] { return shown.isFinished(); }));
        settle();
        // A depth of 1 means that only the home page is on the navigator.
        EXPECT_EQ(navigator->depth(), 1);
        EXPECT_EQ(notice(), QString(c.notice));
        EXPECT_TRUE(noticeIsError());
    }
}

}  // namespace
