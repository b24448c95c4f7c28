#pragma once

#include <functional>

#include <QFuture>
#include <QString>

class ChatHub;
class ChatReply;

// The send road of the chat hub: one message becomes one reply, asked of the engine (the local road) or of the
// multiplex host this device is a client of, with the wait for it. The reply itself (its phase, stream, end and
// save) is the ChatReply's: the road starts it and hands it what its wait sees.
class AIChatSendRoad {
public:
    AIChatSendRoad(ChatHub& chat, ChatReply& reply) : m_chat(chat), m_reply(reply) {}
    AIChatSendRoad(const AIChatSendRoad&) = delete;
    AIChatSendRoad& operator=(const AIChatSendRoad&) = delete;

    // The input's text: true when the input is to be cleared (the text was sent on its way).
    bool submitInput(const QString& input);
    // Nothing while a reply or load runs, for an empty text, or without a model or a multiplex host. The future
    // finishes when the reply is over (saved, or failed and said).
    QFuture<void> sendWithText(const QString& text);
    // The multiplex status says this device is a client of a host.
    bool plexClientConnected() const;

private:
    QFuture<void> sendThroughPlex(const QString& text);
    QFuture<void> sendLocally(const QString& text);
    // After the wait: its failure (or none) goes to the reply; the future finishes when the reply is over.
    QFuture<void> followReply(QFuture<void> wait);

    ChatHub& m_chat;
    ChatReply& m_reply;
};
