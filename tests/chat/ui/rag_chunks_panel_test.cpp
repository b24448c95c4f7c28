/*
 * Builds the retrieval panel from generated hits and checks its title, its cards and the signals
 * its parts send. One test compares lanes and the expanded flag through the header and body length
 * of each card; the other clicks the header, the button and a card in turn, while two signal spies
 * keep running totals.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ui/rag_chunk_card.h"
#include "chat/ui/rag_chunks_panel.h"

namespace {

// Makes one hit for each length, named doc1.md, doc2.md and so on, with a body of that many "x". A
// length of 0 gives an empty text, not a missing one.
KessalJson hitsWithBodies(const std::vector<int>& lengths) {
    KessalJson hits = KessalJson::array();
    int n = 0;
    for (int length : lengths) {
        hits.push_back({{"source", "doc" + std::to_string(++n) + ".md"},
                        {"score", 0.5},
                        {"text", std::string(static_cast<std::size_t>(length), 'x')}});
    }
    return hits;
}

// Shows only the length of each body, which keeps the expected lines short; what a cut body holds
// has to be checked separately.
QStringList cardLines(const RagChunksPanel& panel) {
    QStringList lines;
    for (const RagChunkCard* card : panel.findChildren<RagChunkCard*>()) {
        lines << card->header() + " | " + QString::number(card->body().size());
    }
    return lines;
}

}  // namespace

TEST(RagChunksPanel, TitleAndCardsFollowTheLaneAndTheExpandedFlag) {
    struct Case {
        RetrievalLane lane;
        bool expanded;
        const char* title;
        QStringList cards;
    };
    const QStringList cut = {"1. doc1.md · score 0.500 | 220", "2. doc2.md · score 0.500 | 221",
                             "3. doc3.md · score 0.500 | 0"};
    // A collapsed panel still counts all three hits in its title but has no card widgets at all.
    const Case cases[] = {
        {RetrievalLane::library, true, "Library RAG chunks (3)", cut},
        {RetrievalLane::thread, true, "Recalled aurn rows (3)", cut},
        {RetrievalLane::library, false, "Library RAG chunks (3)", {}},
    };
    // 220 code units stay whole; 221 are cut to 220 and "…" (221 in all); an empty body shows no body.
    const KessalJson hits = hitsWithBodies({220, 221, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RagChunksPanel panel(hits, c.lane, c.expanded);
        EXPECT_EQ(panel.findChild<QLabel*>("ragPanelTitle")->text(), QString(c.title));
        EXPECT_EQ(cardLines(panel), c.cards);
    }
    // An uncut body of 221 and a cut one of 220 plus "…" have the same length, so the lines above
    // cannot tell them apart. This compares the text itself.
    RagChunksPanel panel(hitsWithBodies({221}), RetrievalLane::library, true);
    EXPECT_EQ(panel.findChild<RagChunkCard*>()->body(), QString(220, 'x') + "…");
    // Hits that are not a list count as zero hits.
    EXPECT_EQ(
        RagChunksPanel(KessalJson("no list"), RetrievalLane::thread, true).findChild<QLabel*>("ragPanelTitle")->text(),
        "Recalled aurn rows (0)");
}

TEST(RagChunksPanel, TheHeaderTogglesAndTheButtonOpensTheFullView) {
    RagChunksPanel panel(hitsWithBodies({40}), RetrievalLane::library, true);
    panel.resize(600, panel.sizeHint().height());
    panel.show();
    // The clicks below aim at the middle of child widgets, so the panel has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy toggles(&panel, &RagChunksPanel::toggleRequested);
    QSignalSpy opens(&panel, &RagChunksPanel::openFullRequested);

    auto* title = panel.findChild<QLabel*>("ragPanelTitle");
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    EXPECT_EQ(toggles.count(), 1);
    EXPECT_EQ(opens.count(), 0);

    auto* indicator = panel.findChild<QLabel*>("ragPanelIndicator");
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->rect().center());
    // The spies are never cleared, so the counts add up: one toggle from the title and a second
    // from the indicator.
    EXPECT_EQ(toggles.count(), 2);

    auto* openFull = panel.findChild<QToolButton*>("ragOpenFull");
    EXPECT_EQ(openFull->toolTip(), "Open full view");
    QTest::mouseClick(openFull, Qt::LeftButton, {}, openFull->rect().center());
    EXPECT_EQ(opens.count(), 1);
    EXPECT_EQ(toggles.count(), 2) << "the button does not toggle";

    // The card sits inside the panel, so this shows that only the header area reacts and that text
    // in a card can be clicked without folding the panel.
    auto* body = panel.findChild<QLabel*>("ragCardBody");
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    EXPECT_EQ(toggles.count(), 2) << "a tap in a card does not toggle";
}
