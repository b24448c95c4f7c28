/*
 * Checks the rules behind the chat folder view as plain functions: summaries, flags and a task
 * object go in, and visible controls, texts and chat tiles come out. The inputs are built by hand,
 * so no engine or save folder takes part. Tiles come back in the order of the chats given, which
 * lets the tile test compare them by index.
 */
#include "chat/chat_folder_rules.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace chat_folder_rules_test {

namespace folder = chat_folder;

KessalJson taskIn(const char* phase) {
    return KessalJson{{"phase", phase}};
}

TEST(ChatFolderRules, OnlyTheIngestPhaseIsIngesting) {
    EXPECT_TRUE(folder::ingesting(taskIn("rag_ingest")));
    EXPECT_FALSE(folder::ingesting(taskIn("rag_download")));
    EXPECT_FALSE(folder::ingesting(taskIn("chat_generate")));
    // A task without a phase counts as not ingesting.
    EXPECT_FALSE(folder::ingesting(KessalJson::object()));
}

TEST(ChatFolderRules, WhichControlsShowAndReact) {
    struct Case {
        const char* name;
        long long chunks;
        bool ready;
        bool ingesting;
        bool side;
        folder::Controls expected;
    };
    // Showing and reacting are separate answers: while ingesting, the drop zone is still shown but
    // disabled, and with the embedder missing it is not shown at all. The 3 chunks already indexed
    // stay viewable in both cases.
    const Case cases[] = {
        {"ready and idle, full form", 5, true, false, false, {false, true, true, true, true}},
        {"ready and idle, side form: no drop zone", 5, true, false, true, {false, true, true, false, false}},
        {"no chunks: nothing to view", 0, true, false, false, {false, true, false, true, true}},
        {"embedder missing: banner, no documents, no drop zone",
         3,
         false,
         false,
         false,
         {true, false, true, false, false}},
        {"ingesting: documents and drop zone inert", 3, true, true, false, {false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIProjectSummary library;
        library.chunkCount = c.chunks;
        const folder::Controls shown = folder::controls(library, c.ready, c.ingesting, c.side);
        EXPECT_EQ(shown.banner, c.expected.banner);
        EXPECT_EQ(shown.addDocuments, c.expected.addDocuments);
        EXPECT_EQ(shown.viewChunks, c.expected.viewChunks);
        EXPECT_EQ(shown.dropZone, c.expected.dropZone);
        EXPECT_EQ(shown.dropZoneEnabled, c.expected.dropZoneEnabled);
    }
}

TEST(ChatFolderRules, Texts) {
    AIProjectSummary library;
    library.docCount = 2;
    library.chunkCount = 41;
    EXPECT_EQ(folder::countsLine(library), "2 docs · 41 chunks indexed");
    EXPECT_EQ(folder::chatsCaption(0), "CHATS (0)");
    EXPECT_EQ(folder::chatsCaption(12), "CHATS (12)");
    EXPECT_EQ(folder::dropZoneText(true), "Add .txt · .md · .docx · .pdf (tap or drop)");
    EXPECT_NE(folder::dropZoneText(false), folder::dropZoneText(true));
}

// A null repoId stands for a chat without one: the flag goes false and the text stays empty. The
// preview is built from the id so that the tiles can be told apart.
AIProjectChatSummary chat(const char* id, const char* repoId, int turns) {
    AIProjectChatSummary summary;
    summary.id = id;
    summary.hasRepoId = repoId != nullptr;
    summary.repoId = repoId != nullptr ? repoId : "";
    summary.turnCount = turns;
    summary.preview = QStringLiteral("preview of %1").arg(id);
    return summary;
}

TEST(ChatFolderRules, ChatTilesTakeTitlesSelectionAndBusyFromTheState) {
    const KessalJson catalog = KessalJson::parse(R"([{"repo_id":"org/qwen","title":"Qwen Small"}])");
    const std::vector<AIProjectChatSummary> chats = {chat("a", "org/qwen", 3), chat("b", "org/other", 0),
                                                     chat("c", nullptr, 7)};
    struct Case {
        const char* phase;
        const char* selected;  // null: none
        std::array<bool, 3> busy;
    };
    // A tile is busy when it is the selected one and the phase is chat_load or chat_generate. With
    // c selected and chat_generate this gives {false, false, true}; rag_ingest and idle mark none,
    // and neither does a reply with nothing selected.
    const Case cases[] = {
        {"chat_load", "a", {true, false, false}},          {"chat_generate", "c", {false, false, true}},
        {"rag_ingest", "a", {false, false, false}},        {"idle", "a", {false, false, false}},
        {"chat_generate", nullptr, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " " + (c.selected != nullptr ? c.selected : "none"));
        const std::optional<QString> selected =
            c.selected != nullptr ? std::optional<QString>(c.selected) : std::nullopt;
        const auto tiles = folder::chatTiles(chats, catalog, selected, taskIn(c.phase));
        ASSERT_EQ(tiles.size(), 3u);
        EXPECT_EQ(tiles[0].title, "Qwen Small") << "the catalog's title";
        EXPECT_EQ(tiles[1].title, "org/other") << "a model outside the catalog keeps its id";
        EXPECT_EQ(tiles[2].title, "Chat") << "no repo id";
        for (std::size_t index = 0; index < tiles.size(); ++index) {
            EXPECT_EQ(tiles[index].preview, chats[index].preview);
            // An empty optional equals no id, so with nothing selected this expects false for all
            // three tiles.
            EXPECT_EQ(tiles[index].selected, selected == chats[index].id) << index;
            EXPECT_EQ(tiles[index].busy, c.busy[index]) << index;
        }
    }
}

TEST(ChatFolderRules, TheTrailingTextIsTheTurnCountUnlessBusyOrNone) {
    struct Case {
        int turns;
        bool busy;
        const char* trailing;
    };
    // Zero turns show nothing rather than "0", and a busy tile hides its count: 4 turns give "4"
    // when idle and an empty text when busy.
    for (const Case& c : {Case{4, false, "4"}, Case{4, true, ""}, Case{0, false, ""}, Case{120, false, "120"}}) {
        folder::ChatTile tile;
        tile.turnCount = c.turns;
        tile.busy = c.busy;
        EXPECT_EQ(folder::tileTrailing(tile), c.trailing) << c.turns << " busy " << c.busy;
    }
}

}  // namespace chat_folder_rules_test
