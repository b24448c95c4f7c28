#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "chat/ai_chat_records.h"

class ChatCardModel;
class PlexHostState;
class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
struct AIChatState;

// The chat's home view: the "Threads" and "Libraries" tabs with their new-thread and new-library buttons, notes and
// card lists, and the "Doze" tab over the multiplex host's state, built when it first shows. A view of the state;
// every button of the first two tabs asks the page through a signal.
class ChatHomeView : public QWidget {
    Q_OBJECT

public:
    explicit ChatHomeView(PlexHostState& hostState, QWidget* parent = nullptr);

    // The lists follow the state; rows that did not change are not repainted.
    void setState(const AIChatState& state);
    // The embedder banner of the libraries tab (the view takes it over); shown while the embedder is not ready.
    void setEmbedderBanner(QWidget* banner);

    QTabBar* tabs() const { return m_tabs; }

signals:
    void newThreadRequested();
    void threadOpened(const AIZarnikThreadSummary& thread);
    void threadDeleteRequested(const QString& threadId);
    void newLibraryRequested();
    void libraryOpened(const QString& projectId);
    void libraryDeleteRequested(const QString& projectId);

private:
    QWidget* buildThreadsTab();
    QWidget* buildLibrariesTab();
    void showTab(int index);

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    PlexHostState& m_hostState;
    QWidget* m_hostTab = nullptr;  // the "Doze" tab; none until it first shows
    ChatCardModel* m_threadCards = nullptr;
    ChatCardModel* m_libraryCards = nullptr;
    QWidget* m_threadList = nullptr;
    QWidget* m_libraryList = nullptr;
    QLabel* m_noThreads = nullptr;
    QLabel* m_noLibraries = nullptr;
    QVBoxLayout* m_bannerSlot = nullptr;
    QPointer<QWidget> m_banner;
    std::vector<AIZarnikThreadSummary> m_threads;
};
