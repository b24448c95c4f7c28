#pragma once

#include <functional>

#include <QFuture>
#include <QString>

class AIChatController;

// The send road of the chat hub: one message becomes one reply, asked of the engine (the local road) or of the
// multiplex host this device is a client of, with the wait for it. The road that starts a reply owns its phase
// until its wait ends: the poll follows the engine's task only for the local road. A local reply's completion
// (metrics, hits, reactions, the engine's history and the save) is the controller's, shared with the poll.
class AIChatSendRoad {
public:
    explicit AIChatSendRoad(AIChatController& chat) : m_chat(chat) {}
    AIChatSendRoad(const AIChatSendRoad&) = delete;
    AIChatSendRoad& operator=(const AIChatSendRoad&) = delete;

    // The input's text: true when the input is to be cleared (the text was sent on its way).
    bool submitInput(const QString& input);
    // Nothing while a reply or load runs, for an empty text, or without a model or a multiplex host.
    QFuture<void> sendWithText(const QString& text);

private:
    QFuture<void> sendThroughPlex(const QString& text);
    QFuture<void> sendLocally(const QString& text);
    // The engine or the host refused to start the reply: its error shows, the turn stays with its empty reply.
    void refuseReply();
    // The reply now running streams into the turn the road just appended.
    void streamIntoLastTurn();
    // Writes each text of the running reply into its turn (with the sentence reactions of a local reply).
    std::function<void(const QString&)> replyTextSink(bool withReactions);
    // After the wait: `complete` (a local reply's completion) or nothing; a failure is shown (a local reply also
    // drops its empty turn); then the reply ends.
    QFuture<void> followReply(QFuture<void> wait, std::function<void()> complete);
    // A failed local reply: the notice, and the reply's turn dropped when it got no text.
    void failReply(const QString& text);
    // The reply no longer runs: idle, no turn to stream into.
    void endReply();

    AIChatController& m_chat;
};
