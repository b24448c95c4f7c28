#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "chat/ai_chat_records.h"

struct AIChatState;

// What the chat page shows, as rules over the state: the layout, the app bar, the main area, the navigation
// panel and the home tabs' cards.
namespace chat_page {

inline constexpr int kWideFromWidth = 720;
inline constexpr int kNavPanelWidth = 320;

// Two columns (the navigation panel beside the main area) from 720 logical pixels on.
bool isWide(int logicalWidth);
// A library is open and no chat with a model.
bool inFolder(const AIChatState& state);
bool embedderReady(const AIChatState& state);
bool embedderDownloading(const AIChatState& state);

// "AI Chat"; the open library's name; the chat's model title; the thread's title.
QString appBarTitle(const AIChatState& state);

enum class AppBarAction { inferenceSettings, exportAllChats, plexLink, zarnikLink, exportChat, trash, refresh };

struct AppBarButton {
    AppBarAction action;
    QString tooltip;
    bool enabled = true;
};

// The shown actions, left to right.
std::vector<AppBarButton> appBarButtons(const AIChatState& state);

enum class MainArea { spinner, chatArea, pickHint, folderView, homeView };
MainArea mainAreaFor(const AIChatState& state, bool wide);

enum class NavPanel { folderView, homeView };
// The folder view in its side form while a listed library is open (also beside its open chat); else the home tabs.
NavPanel navPanelFor(const AIChatState& state);
// The listed library that the folder view shows, or none.
std::optional<AIProjectSummary> openLibrary(const AIChatState& state);

// "Pick a chat or tap New chat" while a library is open, threadWithoutModel() while a thread without a model is
// open, else "Pick a thread or library from the tabs".
QString pickHint(const AIChatState& state);
// What opening a thread without a model says while no model can chat (a buddy's thread is made without one; with
// models at hand the user picks one as the thread opens).
QString threadWithoutModel();

struct CardText {
    QString title;
    QString subtitle;
};

// A thread's card: its title, or the style name and " thread"; "<style> · <n> turn(s)\n<preview>".
CardText threadCard(const AIZarnikThreadSummary& thread);
// A library's card: its name; "<n> chat(s) · <docs> docs · <chunks> chunks".
CardText libraryCard(const AIProjectSummary& library, const AIChatState& state);

}  // namespace chat_page
