#pragma once

#include <QWidget>

#include "base/kessal_json.h"
#include "chat/conversation_rules.h"

class ChatBubble;
class QLabel;
class RagChunksPanel;
class QVBoxLayout;

// One turn of the conversation: the user's bubble, the retrieval panel, the reply bubble (or the generating row
// while the reply has no text yet) with a button that asks for the whole reply to be copied when the bubble shows
// only its head, the reactions and a gap.
class ConversationTurnRow : public QWidget {
    Q_OBJECT

public:
    struct Input {
        int index = 0;
        const ConversationTurnView* view = nullptr;
        const KessalJson* hits = nullptr;
        const KessalJson* reactions = nullptr;
        QString generatingLabel;
        bool threadLane = false;
    };

    explicit ConversationTurnRow(const Input& input, QWidget* parent = nullptr);
    // Builds the row again for the turn's new content.
    void setInput(const Input& input);

    ChatBubble* userBubble() const { return m_userBubble; }
    ChatBubble* replyBubble() const { return m_replyBubble; }
    // The generating row's text, or null.
    QLabel* generatingLabel() const { return m_generatingLabel; }
    RagChunksPanel* panel() const { return m_panel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The retrieval panel's header or its full-view button was tapped.
    void panelToggleRequested(int turn);
    void panelFullViewRequested(int turn);
    // The button under a reply whose bubble shows only its head was tapped.
    void copyWholeReplyRequested(int turn);

private:
    // Drops the row's parts; `keep` (one of them, or null) is taken out of the row and kept.
    void clear(QWidget* keep = nullptr);
    void add(QWidget* part);
    void addCopyWholeReply();

    int m_index = 0;
    ConversationTurnView m_view;
    KessalJson m_hits;
    KessalJson m_reactions;
    QVBoxLayout* m_column;
    ChatBubble* m_userBubble = nullptr;
    ChatBubble* m_replyBubble = nullptr;
    QLabel* m_generatingLabel = nullptr;
    RagChunksPanel* m_panel = nullptr;
};
