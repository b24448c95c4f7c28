/*
 * Checks how the chat page's layout, title, buttons and card texts follow from an AIChatState
 * value, without a controller or an engine. Four builders give the starting states: home, a
 * library, a library chat and a thread, the last three being the home state with another `open`
 * place. A test takes one of these, changes the fields in question and compares the rule's answer
 * with an expected text, flag or enum value. The table tests keep a name beside each state, so a
 * failure inside a loop tells which row it came from.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/ai_chat_state.h"
#include "chat/chat_page_rules.h"

namespace chat_page_rules_test {

using namespace chat_page;

// The other builders start from this state, and its values come back in the expected texts:
// "Notes" and "SmolLM2" as titles, 3 and 12 in the library card. The library has no entry in
// chatCounts, which the card test uses for its "0 chats" case.
AIChatState homeState() {
    AIChatState state;
    state.loading = false;
    state.catalog = KessalJson::array({{{"repo_id", "org/small"}, {"title", "SmolLM2"}}});
    AIProjectSummary library;
    library.id = "lib_1";
    library.name = "Notes";
    library.docCount = 3;
    library.chunkCount = 12;
    state.projects = {library};
    return state;
}

AIChatState inLibrary() {
    AIChatState state = homeState();
    state.open = chat_session::Library{"lib_1"};
    return state;
}

// The model's repo id is the one in the catalog, so the app bar can show its title "SmolLM2"
// instead of the id.
AIChatState inLibraryChat() {
    AIChatState state = homeState();
    state.open = chat_session::LibraryChat{"lib_1", "chat_1", "org/small", std::nullopt};
    return state;
}

AIChatState inThread() {
    AIChatState state = homeState();
    state.open = chat_session::Thread{"thread_1", "roots", "org/small", {}};
    return state;
}

TEST(ChatPageLayout, TwoColumnsFrom720On) {
    // 720 and 719 stand on either side of the limit, so a comparison that leaves out 720 itself
    // fails here.
    EXPECT_TRUE(isWide(720));
    EXPECT_TRUE(isWide(1280));
    EXPECT_FALSE(isWide(719));
    EXPECT_FALSE(isWide(440));
}

TEST(ChatPageLayout, MainAreaAndPanelByPlaceAndWidth) {
    AIChatState unknownLibrary = inLibraryChat();
    // No entry of `projects` has this id. The chat still has a model, so the main area shows it at
    // both widths, while the panel falls back to the home view.
    unknownLibrary.open = chat_session::LibraryChat{"lib_gone", "chat_1", "org/small", std::nullopt};
    AIChatState loading = homeState();
    loading.loading = true;
    AIChatState chatWithoutModel = inLibrary();
    // With no repo id there is nothing to chat with, so the page is expected to look as it does in
    // the library itself: a hint when wide, the folder when narrow.
    chatWithoutModel.open = chat_session::LibraryChat{"lib_1", "chat_1", std::nullopt, std::nullopt};

    struct Case {
        const char* name;
        AIChatState state;
        MainArea wide;
        MainArea narrow;
        NavPanel panel;
    };
    const Case cases[] = {
        {"loading", loading, MainArea::spinner, MainArea::spinner, NavPanel::homeView},
        {"home", homeState(), MainArea::pickHint, MainArea::homeView, NavPanel::homeView},
        {"library", inLibrary(), MainArea::pickHint, MainArea::folderView, NavPanel::folderView},
        {"library chat", inLibraryChat(), MainArea::chatArea, MainArea::chatArea, NavPanel::folderView},
        {"a chat without a model is the folder", chatWithoutModel, MainArea::pickHint, MainArea::folderView,
         NavPanel::folderView},
        {"thread", inThread(), MainArea::chatArea, MainArea::chatArea, NavPanel::homeView},
        {"a library missing from the list", unknownLibrary, MainArea::chatArea, MainArea::chatArea, NavPanel::homeView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the main area depends on the width, so it is asked twice for a state; the panel is
        // asked once.
        EXPECT_EQ(mainAreaFor(c.state, true), c.wide);
        EXPECT_EQ(mainAreaFor(c.state, false), c.narrow);
        EXPECT_EQ(navPanelFor(c.state), c.panel);
    }
    EXPECT_EQ(pickHint(homeState()), "Pick a thread or library from the tabs");
    EXPECT_EQ(pickHint(inLibrary()), "Pick a chat or tap New chat");
    AIChatState threadWithoutRepo = homeState();
    threadWithoutRepo.open = chat_session::Thread{"buddy_7", "spark", std::nullopt, {}};
    EXPECT_EQ(pickHint(threadWithoutRepo), threadWithoutModel());
}

TEST(ChatPageAppBar, TitleByPlace) {
    AIChatState unlisted = inLibrary();
    // A library that is not in the list has no name to show, so the title falls back to its id.
    unlisted.open = chat_session::Library{"lib_9"};
    AIChatState unknownModel = inLibraryChat();
    // A model outside the catalog has no title there, so its repo id stands in for it.
    unknownModel.open = chat_session::LibraryChat{"lib_1", "chat_1", "org/other", std::nullopt};
    struct Case {
        const char* name;
        AIChatState state;
        QString title;
    };
    const Case cases[] = {
        {"home", homeState(), "AI Chat"},
        {"library", inLibrary(), "Notes"},
        {"unlisted library", unlisted, "lib_9"},
        {"library chat", inLibraryChat(), "SmolLM2"},
        {"unknown model", unknownModel, "org/other"},
        {"thread", inThread(), "Roots · SmolLM2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appBarTitle(c.state), c.title);
    }
}

// Turns each button into one string, in order, with " (off)" after a disabled one. One vector
// comparison then covers which buttons are there, their order and whether they are enabled.
std::vector<std::string> tooltips(const std::vector<AppBarButton>& buttons) {
    std::vector<std::string> out;
    for (const AppBarButton& button : buttons) {
        out.push_back(button.tooltip.toStdString() + (button.enabled ? "" : " (off)"));
    }
    return out;
}

TEST(ChatPageAppBar, ActionsByPlaceAndWhatHoldsThemBack) {
    AIChatState busyThread = inThread();
    // A running reply turns off Export and Reset thread but leaves Refresh on; loading, in the
    // next state, turns off Refresh.
    busyThread.replyPhase = ReplyPhase::generating;
    AIChatState loading = homeState();
    loading.loading = true;
    struct Case {
        const char* name;
        AIChatState state;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"home", homeState(), {"Inference settings", "Refresh"}},
        {"loading", loading, {"Inference settings", "Refresh (off)"}},
        {"library", inLibrary(), {"Inference settings", "Export all chats", "Refresh"}},
        {"library chat",
         inLibraryChat(),
         {"Inference settings", "Doze Link (LAN multiplex)", "Zarnik Link (LAN)", "Export", "Clear chat", "Refresh"}},
        {"busy thread",
         busyThread,
         {"Inference settings", "Doze Link (LAN multiplex)", "Zarnik Link (LAN)", "Export (off)", "Reset thread (off)",
          "Refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tooltips(appBarButtons(c.state)), c.buttons);
    }
}

TEST(ChatPageHomeTabs, CardTexts) {
    AIZarnikThreadSummary untitled;
    untitled.threadStyle = QStringLiteral("roots");
    untitled.turnCount = 1;
    untitled.preview = QStringLiteral("No messages yet");
    EXPECT_EQ(threadCard(untitled).title, "Roots thread");
    EXPECT_EQ(threadCard(untitled).subtitle, "Roots · 1 turn\nNo messages yet");

    AIZarnikThreadSummary titled = untitled;
    // The style "mystery" is expected to read as "Spark" in the subtitle, while the card's title
    // is the thread's own, as hasTitle is set.
    titled.threadStyle = QStringLiteral("mystery");
    titled.title = QStringLiteral("Pip · Spark");
    titled.hasTitle = true;
    titled.turnCount = 4;
    EXPECT_EQ(threadCard(titled).title, "Pip · Spark");
    EXPECT_EQ(threadCard(titled).subtitle, "Spark · 4 turns\nNo messages yet");

    AIChatState state = homeState();
    EXPECT_EQ(libraryCard(state.projects[0], state).subtitle, "0 chats · 3 docs · 12 chunks");
    // One chat takes the singular, "1 chat"; the missing count above gave "0 chats".
    state.chatCounts[QStringLiteral("lib_1")] = 1;
    EXPECT_EQ(libraryCard(state.projects[0], state).title, "Notes");
    EXPECT_EQ(libraryCard(state.projects[0], state).subtitle, "1 chat · 3 docs · 12 chunks");
}

TEST(ChatPageHomeTabs, EmbedderFlags) {
    AIChatState state = homeState();
    EXPECT_FALSE(embedderReady(state));
    // The text "true" is not the boolean true, so it must not count as ready.
    state.ragStatus = {{"embedder_ready", "true"}};
    EXPECT_FALSE(embedderReady(state));
    state.ragStatus = {{"embedder_ready", true}};
    EXPECT_TRUE(embedderReady(state));
    EXPECT_FALSE(embedderDownloading(state));
    // The download flag follows the task's phase alone here: ragStatus still says that the
    // embedder is ready.
    state.task = {{"phase", "rag_download"}};
    EXPECT_TRUE(embedderDownloading(state));
}

}  // namespace chat_page_rules_test
