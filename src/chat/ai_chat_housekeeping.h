#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include "models/ai_inference_backend.h"

class AIChatController;

// The chat hub's housekeeping: deleting libraries and threads, clearing a conversation, adding documents, the
// embedder, exports and the side sheets. Every action runs as one of the controller's serialized actions.
// Deleting the open library or thread is refused while a reply runs.
class AIChatHousekeeping {
public:
    explicit AIChatHousekeeping(AIChatController& chat) : m_chat(chat) {}

    QFuture<void> deleteProject(const QString& projectId);
    QFuture<void> deleteZarnikThread(const QString& threadId);
    QFuture<void> clearHistory();
    QFuture<void> zarnikChatTrashAction();
    QFuture<void> pickDocuments();
    void ingestDroppedFiles(const QStringList& paths);
    void downloadEmbedder();
    QFuture<void> exportCurrentChat();
    QFuture<void> exportLibraryChats();
    void openZarnikLinkSheet();
    void openPlexLinkSheet();
    QFuture<void> openChatSettingsSheet();
    QFuture<void> openReplyLimitSheet() { return openChatSettingsSheet(); }
    void onBackendChanged(AIInferenceBackend backend);
    QFuture<void> pickEmojiPersonaInChat();

private:
    AIChatController& m_chat;
};
