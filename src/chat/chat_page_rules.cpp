/*
 * Derives the page's layout, title, buttons, main area, panel and cards from the chat state,
 * keeping nothing and calling no engine. The tests run in a fixed order: an open chat comes before
 * an open library, and an open library before the home view. Views that use several of these rules
 * should ask them about the same state, or the parts may disagree.
 */
#include "chat/chat_page_rules.h"

#include "base/json_member.h"
#include "chat/ai_chat_lookups.h"
#include "chat/ai_chat_state.h"
#include "models/ai_task_record.h"

namespace chat_page {

namespace {

// The plural only adds an s: 0 gives "0 turns", 1 gives "1 turn", 2 gives "2 turns".
QString plural(long long count, const QString& word) {
    return QString::number(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

bool isWide(int logicalWidth) {
    return logicalWidth >= kWideFromWidth;
}

bool inFolder(const AIChatState& state) {
    return state.projectId().has_value() && !state.inChat();
}

bool embedderReady(const AIChatState& state) {
    // A status from which no boolean can be read counts as not ready.
    return json_member::boolAt(state.ragStatus, "embedder_ready").value_or(false);
}

bool embedderDownloading(const AIChatState& state) {
    return aiTaskPhase(state.task) == "rag_download";
}

QString appBarTitle(const AIChatState& state) {
    if (!state.inChat()) {
        // An open library whose name is not found gives an empty title, not the "AI Chat" of the
        // home view.
        return state.projectId() ? chat_lookups::projectNameFor(state.projects, state.projectId()).value_or(QString())
                                 : QStringLiteral("AI Chat");
    }
    // The thread is tested before the model, so an open thread shows its own title even when it
    // has a repo id.
    if (state.threadId()) {
        return chat_lookups::zarnikThreadTitle(state);
    }
    return chat_lookups::titleForRepo(state.catalog, state.repoId()).value_or(QString());
}

std::vector<AppBarButton> appBarButtons(const AIChatState& state) {
    // Settings come first and refresh last in every list. Exporting all chats needs a closed chat
    // and the four chat actions an open one, so these groups do not meet.
    std::vector<AppBarButton> buttons{{AppBarAction::inferenceSettings, QStringLiteral("Inference settings")}};
    if (state.projectId() && !state.inChat()) {
        buttons.push_back({AppBarAction::exportAllChats, QStringLiteral("Export all chats")});
    }
    if (state.inChat()) {
        buttons.push_back({AppBarAction::plexLink, QStringLiteral("Doze Link (LAN multiplex)")});
        buttons.push_back({AppBarAction::zarnikLink, QStringLiteral("Zarnik Link (LAN)")});
        // Export and trash stay in place while the state is busy and are only disabled, so the
        // buttons do not shift.
        buttons.push_back({AppBarAction::exportChat, QStringLiteral("Export"), !state.busy()});
        buttons.push_back({AppBarAction::trash,
                           state.threadId() ? QStringLiteral("Reset thread") : QStringLiteral("Clear chat"),
                           !state.busy()});
    }
    buttons.push_back({AppBarAction::refresh, QStringLiteral("Refresh"), !state.loading});
    return buttons;
}

MainArea mainAreaFor(const AIChatState& state, bool wide) {
    // Loading wins even over an open chat, and a chat, read-only ones included, wins over the
    // layout.
    if (state.loading) {
        return MainArea::spinner;
    }
    if (state.inChat() || state.readOnlyChatOpen()) {
        return MainArea::chatArea;
    }
    // A wide page has folders and home in its navigation panel, so the main area only hints at
    // what to pick; a narrow one gives them the main area.
    if (wide) {
        return MainArea::pickHint;
    }
    return inFolder(state) ? MainArea::folderView : MainArea::homeView;
}

std::optional<AIProjectSummary> openLibrary(const AIChatState& state) {
    if (!state.projectId() || !(inFolder(state) || state.inChat())) {
        return std::nullopt;
    }
    for (const AIProjectSummary& library : state.projects) {
        if (library.id == *state.projectId()) {
            return library;
        }
    }
    // An open id that is not in the list gives none, which makes navPanelFor() fall back to the
    // home tabs.
    return std::nullopt;
}

NavPanel navPanelFor(const AIChatState& state) {
    return openLibrary(state) ? NavPanel::folderView : NavPanel::homeView;
}

QString pickHint(const AIChatState& state) {
    if (state.threadId() && !state.repoId()) {
        return threadWithoutModel();
    }
    return state.projectId() ? QStringLiteral("Pick a chat or tap New chat")
                             : QStringLiteral("Pick a thread or library from the tabs");
}

QString threadWithoutModel() {
    return QStringLiteral(
        "This thread has no model yet. Convert one in AI Models, then open the thread again and pick it.");
}

CardText threadCard(const AIZarnikThreadSummary& thread) {
    // An untitled thread with the style word "Spark" and one turn gets the title "Spark thread"
    // and a subtitle that starts with "Spark · 1 turn".
    const QString style = chat_lookups::styleWord(thread.threadStyle, QStringLiteral("Spark"));
    return {thread.hasTitle ? thread.title : style + QStringLiteral(" thread"),
            style + QStringLiteral(" · ") + plural(thread.turnCount, QStringLiteral("turn")) + "\n" + thread.preview};
}

CardText libraryCard(const AIProjectSummary& library, const AIChatState& state) {
    const auto count = state.chatCounts.find(library.id);
    // A library without an entry in the counts shows "0 chats".
    const int chats = count == state.chatCounts.end() ? 0 : count->second;
    return {library.name, plural(chats, QStringLiteral("chat")) + QStringLiteral(" · ") +
                              QString::number(library.docCount) + QStringLiteral(" docs · ") +
                              QString::number(library.chunkCount) + QStringLiteral(" chunks")};
}

}  // namespace chat_page
