#pragma once

#include <QFuture>
#include <QString>

#include "chat/ai_chat_records.h"

class AIChatController;

// The moves of the chat hub between home, a library's folder view, a library chat and a zarnik thread. Each move
// saves what is open, sets the engine's chat context (library, thread, history, system prompt, model) to what
// the page will show, then changes the state. A failed save ends the move with an error notice, before the
// engine or the state is touched. Every move runs as one of the controller's serialized actions.
class AIChatNavigation {
public:
    explicit AIChatNavigation(AIChatController& chat) : m_chat(chat) {}

    QFuture<void> openFolder(const QString& projectId);
    QFuture<void> createProject();
    QFuture<void> selectChat(const AIProjectChatSummary& chat);
    QFuture<void> startNewChatInProject();
    QFuture<void> openZarnikThread(const AIZarnikThreadSummary& thread);
    QFuture<void> startNewZarnikThread();
    QFuture<void> goHome();
    QFuture<void> backFromChat();
    // In a chat: leave it; in a library: home; at home: close the page.
    void handleBack();

private:
    AIChatController& m_chat;
};
