/*
 * Opens the sheet of retrieved chunks for each lane and checks its titles, its rows and the future
 * it returns. Without hits no sheet opens: the future finishes at once and an error notice in the
 * lane's own words appears instead. With hits the future stays tied to the sheet and finishes when
 * its route is popped.
 */
#include <QFutureWatcher>
#include <QLabel>

#include "base/kessal_json.h"
#include "chat/ui/rag_chunk_card.h"
#include "chat/ui/rag_chunks_sheet.h"
#include "chat/ui/rag_sheet_list.h"
#include "rag_list_reading.h"
#include "rag_ui_window.h"

namespace {

using RagChunksSheetTest = RagUiTest;

// The second hit lacks a source and a score and has spaces around its text. It is shown as
// "source", "score null" and the trimmed "beta".
KessalJson twoHits() {
    return KessalJson::parse(R"([{"source":"notes.md","score":0.7341,"text":"alpha"},{"text":"  beta  "}])");
}

TEST_F(RagChunksSheetTest, NoHitsOpenNothingAndSayWhyInTheLanesWords) {
    struct Case {
        RetrievalLane lane;
        KessalJson hits;
        const char* notice;
    };
    // An empty list and a JSON null both mean that there are no hits; the lane alone decides the
    // wording.
    const Case cases[] = {
        {RetrievalLane::library, KessalJson::array(), "No chunks retrieved yet — send a message first"},
        {RetrievalLane::thread, KessalJson::array(), "No aurn rows recalled yet — keep chatting"},
        {RetrievalLane::thread, KessalJson(), "No aurn rows recalled yet — keep chatting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        const QFuture<QVariant> shown = showRagHitsSheet(page, c.hits, c.lane, std::nullopt);
        // The hits are already in memory, so settling is enough here and no worker has to be
        // waited for.
        settle();
        EXPECT_TRUE(shown.isFinished());
        EXPECT_EQ(navigator->depth(), 1);
        EXPECT_EQ(notice(), QString(c.notice));
        EXPECT_TRUE(noticeIsError());
    }
}

TEST_F(RagChunksSheetTest, TheSheetShowsEveryHitWholeUnderTheLanesTitle) {
    // At 500 characters this is longer than the 220 at which the panel cuts a body, so a cut in
    // the sheet would show.
    const QString longBody(500, 'z');
    KessalJson hits = twoHits();
    // The score is an integer here and still appears with three decimals, as 1.000, just as 0.7341
    // appears as 0.734.
    hits.push_back({{"source", "long.txt"}, {"score", 1}, {"text", longBody.toStdString()}});
    struct Case {
        RetrievalLane lane;
        std::optional<QString> subtitle;
        const char* title;
        const char* shownSubtitle;
    };
    // The lane sets the title and the caller sets the subtitle, so the first and last cases share
    // a title but not a subtitle.
    const Case cases[] = {
        {RetrievalLane::library, retrieval_rules::chromeHitsSubtitle(RetrievalLane::library), "Retrieved chunks",
         "What the model saw for the last reply"},
        {RetrievalLane::thread, retrieval_rules::chromeHitsSubtitle(RetrievalLane::thread), "Recalled aurn rows",
         "Keyword aurn rows used for the last reply"},
        {RetrievalLane::library, retrieval_rules::replyHitsSubtitle(), "Retrieved chunks",
         "Chunks used for this reply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownSubtitle);
        QFutureWatcher<QVariant> closed;
        closed.setFuture(showRagHitsSheet(page, hits, c.lane, c.subtitle));
        settle();
        auto* sheet = top<RagChunksSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheetLabel(*sheet, "ragSheetTitle"), QString(c.title));
        EXPECT_EQ(sheetLabel(*sheet, "ragSheetSubtitle"), QString(c.shownSubtitle));
        EXPECT_EQ(ragListRows(*sheet->list()->model()),
                  QStringList({"1. notes.md · score 0.734 | alpha", "2. source · score null | beta",
                               "3. long.txt · score 1.000 | " + longBody}));
        // Each case closes its own sheet, or the next one would open on top of it.
        navigator->pop();
        settle();
        EXPECT_TRUE(closed.isFinished());
    }
}

TEST_F(RagChunksSheetTest, ATappedCardBecomesSelectableText) {
    showRagHitsSheet(page, twoHits(), RetrievalLane::library, std::nullopt);
    settle();
    RagSheetList* list = top<RagChunksSheet>()->list();
    ASSERT_TRUE(clickRagListRow(*list, 1));
    // The card widget is not there before the click. The list holds plain rows and makes a real
    // card for the tapped one, so the test waits for it to appear.
    ASSERT_TRUE(waitFor([&] { return list->findChild<RagChunkCard*>() != nullptr; }));
    const RagChunkCard* card = list->findChild<RagChunkCard*>();
    EXPECT_EQ(card->header(), "2. source · score null");
    EXPECT_EQ(card->body(), "beta");
    // The flags are a set, so this tests the one bit for selecting with the mouse and leaves the
    // others open.
    EXPECT_TRUE(card->findChild<QLabel*>("ragCardBody")->textInteractionFlags() & Qt::TextSelectableByMouse);
}

}  // namespace
