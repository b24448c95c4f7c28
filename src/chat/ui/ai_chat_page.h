#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QWidget>

#include "chat/chat_chrome_rules.h"

class AIChatController;
class AIChatHousekeeping;
class AIChatNavigation;
class ChatChrome;
class ChatFolderView;
class ChatHomeView;
class ConversationView;
class EmbedderBanner;
class KessalEngine;
class PlexHostState;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;
struct AIChatState;

// The full-screen chat hub: the app bar, one column below 720 logical pixels or the 320-wide navigation panel
// beside the main area from 720 on, over the shared engine. Every view is rebuilt from the controller's state.
class AIChatPage : public QWidget {
    Q_OBJECT

public:
    explicit AIChatPage(QWidget* parent = nullptr);
    AIChatPage(KessalEngine& engine, QWidget* parent);
    ~AIChatPage() override;

    AIChatController& controller() const { return *m_chat; }
    AIChatNavigation& navigation() const { return *m_navigation; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildAppBar();
    ChatFolderView* makeFolderView(bool sideForm);
    // The folder view of the side panel or of the main area, and the conversation view, built on first use.
    ChatFolderView* folderView(bool sideForm);
    ConversationView* conversationView();
    ChatHomeView* makeHomeView();
    void refresh();
    void refreshAppBar();
    void refreshChrome();
    void openChip(ChatChipAction action);

    struct HomeRows {
        std::uint64_t listsRevision = 0;
        bool replyRunning = false;
        bool embedderReady = false;

        bool operator==(const HomeRows&) const = default;
    };
    // The home view's rows from the state when it shows and they changed since it last showed them.
    static void refreshHome(ChatHomeView& home, std::optional<HomeRows>& shown, bool showing, const AIChatState& state);

    std::unique_ptr<AIChatController> m_chat;
    std::unique_ptr<AIChatNavigation> m_navigation;
    std::unique_ptr<AIChatHousekeeping> m_housekeeping;
    // The "Doze" tab's state, one for the home views of both layouts.
    PlexHostState* m_plexHost = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QString m_actionsKey;
    // The conversation the message field last took the keyboard for; none while none shows.
    std::optional<QString> m_keyboardIn;
    // What each layout's home tabs last showed; the home view that does not show waits until it does.
    std::optional<HomeRows> m_sideHomeRows;
    std::optional<HomeRows> m_mainHomeRows;
    QWidget* m_navPanel = nullptr;
    QStackedWidget* m_navStack = nullptr;
    ChatHomeView* m_sideHome = nullptr;
    ChatFolderView* m_sideFolder = nullptr;
    QStackedWidget* m_main = nullptr;
    QLabel* m_spinner = nullptr;
    ConversationView* m_conversation = nullptr;
    // The open conversation's header band, and which conversation it was built for.
    ChatChrome* m_chrome = nullptr;
    QString m_chromeConversation;
    QLabel* m_pickHint = nullptr;
    ChatFolderView* m_fullFolder = nullptr;
    ChatHomeView* m_mainHome = nullptr;
    EmbedderBanner* m_sideBanner = nullptr;
    EmbedderBanner* m_mainBanner = nullptr;
};
