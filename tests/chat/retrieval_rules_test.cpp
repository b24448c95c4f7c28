/*
 * Checks the rules that turn retrieved rows, held as JSON, into what the chat shows: card headers
 * and bodies, rows grouped by source, the wording of each lane, and which hits stand for the last
 * reply. The tests are tables of input and expected text, with no widget or engine involved.
 * Library rows take two steps, first libraryRowHit to make a hit and then ragCardText to make its
 * card, and one test runs both in that order.
 */
#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/retrieval_rules.h"

using namespace retrieval_rules;

namespace {

KessalJson json(const char* text) {
    return KessalJson::parse(text);
}

// Each character given here is one UTF-16 unit, so n is also the length that the body limit is
// measured against.
QString repeated(char c, int n) {
    return QString(n, QChar(c));
}

}  // namespace

// A numeric score is shown with three decimals, so 0.7341 gives 0.734. A missing score and a null
// one both read "null", and a string or a list is shown as it stands. A missing or null source
// falls back to the word "source". With showScore off, the row's part and id take the score's
// place, and either is left out when the row lacks it.
TEST(RagCardHeader, ScoreAndRowHeadersReadEveryKindOfValue) {
    struct Case {
        const char* hit;
        int index;
        bool showScore;
        const char* header;
    };
    const Case cases[] = {
        {R"({"source":"notes.md","score":0.7341})", 2, true, "2. notes.md · score 0.734"},
        {R"({"source":"a","score":1})", 1, true, "1. a · score 1.000"},
        {R"({"source":"a","score":-0.0005})", 1, true, "1. a · score -0.001"},
        {R"({"source":"a"})", 1, true, "1. a · score null"},
        {R"({"source":"a","score":null})", 1, true, "1. a · score null"},
        {R"({"source":"a","score":"high"})", 1, true, "1. a · score high"},
        {R"({"source":"a","score":[1]})", 1, true, "1. a · score [1]"},
        {R"({"score":0.5})", 3, true, "3. source · score 0.500"},
        {R"({"source":null,"score":0.5})", 3, true, "3. source · score 0.500"},
        {R"({"source":7,"score":0.5})", 3, true, "3. 7 · score 0.500"},
        {R"({"source":"d.txt","source_row":4,"row_id":"r-9","score":0.5})", 12, false, "12. d.txt · part 4 · r-9"},
        {R"({"source":"d.txt","source_row":"p2"})", 1, false, "1. d.txt · part p2"},
        {R"({"source":"d.txt","row_id":"r-9"})", 1, false, "1. d.txt · r-9"},
        {R"({"source":"d.txt"})", 5, false, "5. d.txt"},
        {R"("not a hit")", 1, true, "1. source · score null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        EXPECT_EQ(ragCardText(json(c.hit), c.index, 0, c.showScore).header, QString(c.header));
    }
}

// Trimming comes before the limit: "   abcd   " with a limit of 4 becomes "abcd", which fits and
// gets no ellipsis, while cutting first would have kept three spaces and the "a". The ellipsis is
// added on top of the limit, so a cut body is maxChars + 1 units long. A limit of 0 means no cut.
TEST(RagCardBody, TrimsAndCutsByCodeUnits) {
    const QString exact = repeated('x', kPanelBodyChars);
    const QString longer = repeated('y', kPanelBodyChars + 1);
    struct Case {
        const char* name;
        KessalJson hit;
        int maxChars;
        QString body;
    };
    const Case cases[] = {
        {"trimmed at both ends", json(R"({"text":"  \n hello world \t"})"), 0, "hello world"},
        {"missing text", json(R"({"source":"a"})"), 220, ""},
        {"null text", json(R"({"text":null})"), 220, ""},
        {"exactly the limit stays whole", KessalJson{{"text", exact.toStdString()}}, kPanelBodyChars, exact},
        {"one over is cut with an ellipsis", KessalJson{{"text", longer.toStdString()}}, kPanelBodyChars,
         repeated('y', kPanelBodyChars) + "…"},
        {"zero keeps the whole body", KessalJson{{"text", longer.toStdString()}}, 0, longer},
        {"the cut comes after trimming", json(R"({"text":"   abcd   "})"), 4, "abcd"},
        // "é" is one code unit, "😀" two: a cut at 3 keeps "é😀".
        {"counted in UTF-16 code units", json(R"({"text":"é😀z"})"), 3, QString::fromUtf8("é😀…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ragCardText(c.hit, 1, c.maxChars, true).body, c.body);
    }
}

// Sources are compared exactly, so "A.md" and "a.md" stay two groups, while a missing source and a
// null one share the group "unknown".
TEST(LibraryChunkGroups, GroupInFirstAppearanceOrderAndListSorted) {
    const std::vector<KessalJson> rows = {
        json(R"({"source":"b.txt","text":"b1"})"),
        json(R"({"source":"A.md","text":"A1"})"),
        json(R"({"text":"u1"})"),
        json(R"({"source":"b.txt","text":"b2"})"),
        json(R"({"source":"a.md","text":"a1"})"),
        json(R"({"source":null,"text":"u2"})"),
        json(R"({"source":"A.md","text":"A2"})"),
    };
    // Joins the texts in the order the group holds them, so the comparison below also pins the
    // order of rows inside a group.
    const auto texts = [](const LibraryChunkGroup& group) {
        QStringList out;
        for (const KessalJson& row : group.rows) {
            out << QString::fromStdString(row.at("text").get<std::string>());
        }
        return out.join(',');
    };
    const std::vector<LibraryChunkGroup> groups = groupIndexedRows(rows);
    // The order follows the first row of each source: b.txt, A.md and unknown open the list, and
    // a.md comes last because its first row is the fifth.
    const std::vector<std::pair<QString, QString>> grouped = {
        {"b.txt", "b1,b2"}, {"A.md", "A1,A2"}, {"unknown", "u1,u2"}, {"a.md", "a1"}};
    // Has to be an ASSERT: the loop below indexes both lists by the size of groups, and a surplus
    // group would read past the end of grouped.
    ASSERT_EQ(groups.size(), grouped.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].source, grouped[i].first) << i;
        EXPECT_EQ(texts(groups[i]), grouped[i].second) << i;
    }
    QStringList listed;
    for (const LibraryChunkGroup& group : sortedBySource(groups)) {
        listed << group.source;
    }
    EXPECT_EQ(listed, QStringList({"A.md", "a.md", "b.txt", "unknown"}));
    EXPECT_TRUE(groupIndexedRows({}).empty());
}

// The group's source replaces the row's own ("x" becomes "a.md"), while score and extra are
// dropped. The hits are compared as whole JSON values, so a key added as null for a field the row
// lacks would fail the second case.
TEST(LibraryChunkGroups, RowCardsCarryTheGroupSourceAndOnlyTheRowsOwnKeys) {
    struct Case {
        const char* source;
        const char* row;
        const char* hit;
        const char* header;
    };
    const Case cases[] = {
        {"a.md", R"({"source":"x","text":"t","row_id":"r1","source_row":3,"score":0.9,"extra":1})",
         R"({"source":"a.md","text":"t","row_id":"r1","source_row":3})", "1. a.md · part 3 · r1"},
        {"unknown", R"({"text":"t"})", R"({"source":"unknown","text":"t"})", "1. unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const KessalJson hit = libraryRowHit(c.source, json(c.row));
        EXPECT_EQ(hit, json(c.hit));
        EXPECT_EQ(ragCardText(hit, 1, 0, false).header, QString(c.header));
    }
}

TEST(RetrievalTexts, EachLaneHasItsOwnWording) {
    struct Case {
        RetrievalLane lane;
        const char* panel;
        const char* sheetTitle;
        // Optional because having no subtitle differs from having an empty one: the library lane
        // gives nullopt.
        std::optional<QString> chromeSubtitle;
        const char* notice;
    };
    const Case cases[] = {
        {RetrievalLane::library, "Library RAG chunks (3)", "Retrieved chunks", std::nullopt,
         "No chunks retrieved yet — send a message first"},
        {RetrievalLane::thread, "Recalled aurn rows (3)", "Recalled aurn rows",
         QString("Keyword aurn rows used for the last reply"), "No aurn rows recalled yet — keep chatting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheetTitle);
        EXPECT_EQ(panelTitle(c.lane, 3), QString(c.panel));
        EXPECT_EQ(hitsSheetTitle(c.lane), QString(c.sheetTitle));
        EXPECT_EQ(chromeHitsSubtitle(c.lane), c.chromeSubtitle);
        EXPECT_EQ(noHitsNotice(c.lane), QString(c.notice));
    }
    // Without a subtitle of its own the sheet speaks of the last reply; a subtitle passed in is
    // shown unchanged.
    EXPECT_EQ(hitsSheetSubtitle(std::nullopt), "What the model saw for the last reply");
    EXPECT_EQ(hitsSheetSubtitle(replyHitsSubtitle()), "Chunks used for this reply");
    EXPECT_EQ(librarySummaryLine("Notes", 12, 3), "Notes · 12 chunks across 3 document(s)");
    EXPECT_EQ(sourceChunkCount(1), "1 chunk(s)");
}

// Stored hits are looked at when the current list is empty, and then just those of the last turn:
// with hits "a" in the first turn and "b" in the second, the answer is "b". If the last turn has
// none, or holds something other than a list, the result is empty and earlier turns are not
// searched.
TEST(ActiveRagHits, FallsBackToTheLastTurnsStoredHits) {
    struct Case {
        const char* name;
        const char* ragHits;
        const char* turns;
        const char* hits;
    };
    const Case cases[] = {
        {"the last reply's hits first", R"([{"text":"new"}])", R"([{"rag_hits":[{"text":"old"}]}])",
         R"([{"text":"new"}])"},
        {"a reopened chat shows its last turn's hits", "[]",
         R"([{"rag_hits":[{"text":"a"}]},{"rag_hits":[{"text":"b"}]}])", R"([{"text":"b"}])"},
        {"only the last turn counts", "[]", R"([{"rag_hits":[{"text":"a"}]},{"user":"q"}])", "[]"},
        {"a last turn's hits that are no list", "[]", R"([{"rag_hits":{"text":"a"}}])", "[]"},
        {"no turns", "[]", "[]", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(activeRagHits(json(c.ragHits), json(c.turns)), json(c.hits));
    }
}
