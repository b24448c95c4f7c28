#pragma once

#include <functional>

#include <QWidget>

#include "ai/conversation_rules.h"
#include "engine/kessal_json.h"

class ChatBubble;
class QLabel;
class QVBoxLayout;

// One turn of the conversation: the user's bubble, the retrieval panel, the reply bubble (or the generating row
// while the reply has no text yet), the reactions and a gap.
class ConversationTurnRow : public QWidget {
    Q_OBJECT

public:
    // Makes the retrieval panel of a turn from its hits and whether it is expanded; the page fills it.
    using PanelFactory = std::function<QWidget*(int turn, const KessalJson& hits, bool expanded)>;
    struct Input {
        int index = 0;
        const ConversationTurnView* view = nullptr;
        const KessalJson* hits = nullptr;
        const KessalJson* reactions = nullptr;
        QString generatingLabel;
    };

    ConversationTurnRow(const Input& input, const PanelFactory& panelFactory, QWidget* parent = nullptr);
    // Builds the row again for the turn's new content.
    void setInput(const Input& input);

    ChatBubble* userBubble() const { return m_userBubble; }
    ChatBubble* replyBubble() const { return m_replyBubble; }
    // The generating row's text, or null.
    QLabel* generatingLabel() const { return m_generatingLabel; }
    QWidget* panel() const { return m_panel; }
    QWidget* reactionRow() const { return m_reactionRow; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void clear();

    const PanelFactory& m_panelFactory;
    ConversationTurnView m_view;
    KessalJson m_hits;
    KessalJson m_reactions;
    QVBoxLayout* m_column;
    ChatBubble* m_userBubble = nullptr;
    ChatBubble* m_replyBubble = nullptr;
    QLabel* m_generatingLabel = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_reactionRow = nullptr;
};
