#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "chat/ai_chat_records.h"

struct AIChatState;
class ChatTileList;
class DocsDropZone;
class EmbedderBanner;
class QLabel;
class QPushButton;
class QScrollArea;

// What the folder view's controls call; the page wires them to its navigation and housekeeping.
struct ChatFolderActions {
    std::function<void()> goHome;
    std::function<void()> newChat;
    std::function<void()> addDocuments;
    std::function<void()> viewChunks;
    std::function<void()> downloadEmbedder;
    std::function<void(const QString& projectId)> deleteLibrary;
    std::function<void(const AIProjectChatSummary& chat)> selectChat;
    std::function<void(const QStringList& paths)> ingestDroppedFiles;
};

// The open library of the chat hub: its chats, the new chat button, its documents and, while the retrieval
// embedder is missing, the banner asking for it. The side form (in the navigation panel) has a header with back
// and delete; the full form names the library with its counts and takes dropped documents. The view shows what
// the last state gives and nothing at all while the open library is missing from the library list.
class ChatFolderView : public QWidget {
    Q_OBJECT

public:
    ChatFolderView(ChatFolderActions actions, bool sideForm, QWidget* parent = nullptr);

    void setState(const AIChatState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    void elideHeaderName();
    QWidget* buildButtons();

    ChatFolderActions m_actions;
    bool m_sideForm;
    std::optional<AIProjectSummary> m_library;
    std::vector<AIProjectChatSummary> m_chats;
    QWidget* m_header = nullptr;
    QLabel* m_headerName = nullptr;
    QPushButton* m_delete = nullptr;
    QScrollArea* m_scroll;
    QLabel* m_name = nullptr;
    QLabel* m_counts = nullptr;
    EmbedderBanner* m_banner = nullptr;
    QPushButton* m_addDocuments = nullptr;
    QPushButton* m_viewChunks = nullptr;
    DocsDropZone* m_dropZone = nullptr;
    QLabel* m_caption;
    QLabel* m_noChats;
    ChatTileList* m_tiles;
};
