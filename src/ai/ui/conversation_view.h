#pragma once

#include <functional>

#include <QWidget>

#include "ai/ui/conversation_turn_row.h"

struct AIChatState;
class ChatInputField;
class ConversationList;
class ConversationTurnsModel;
class QLabel;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

// The open conversation: the error line, the header band's place, the turns (or the empty chat's hint) with a
// place for the reaction pop-in over their bottom right corner, and the message row. It reads the chat state
// and hands the message to the page; it owns no controller.
class ConversationView : public QWidget {
    Q_OBJECT

public:
    // The message's text; true when the field is to be cleared.
    using Submit = std::function<bool(const QString& text)>;

    ConversationView(Submit submit, ConversationTurnRow::PanelFactory panelFactory, QWidget* parent = nullptr);

    // plexClientConnected: the page is a connected client of a LAN multiplex host.
    void setState(const AIChatState& state, bool plexClientConnected);
    // The header band; the view takes it over and drops the one it had.
    void setChrome(QWidget* chrome);
    // A widget laid over the list's bottom right corner, such as a reaction's pop-in; null removes it.
    void setPopIn(QWidget* popIn);

    ConversationTurnsModel* model() const { return m_model; }
    ConversationList* list() const { return m_list; }
    ChatInputField* field() const { return m_field; }
    QToolButton* sendButton() const { return m_send; }
    QLabel* errorLine() const { return m_error; }
    // The empty chat's hint, shown instead of the list.
    QLabel* emptyHint() const { return m_hint; }
    QWidget* popIn() const { return m_popIn; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();
    void placePopIn();

    Submit m_submit;
    QVBoxLayout* m_column;
    QLabel* m_error;
    QWidget* m_chrome = nullptr;
    ConversationTurnsModel* m_model;
    QWidget* m_listArea;
    QStackedLayout* m_listStack;
    ConversationList* m_list;
    QLabel* m_hint;
    QWidget* m_popIn = nullptr;
    ChatInputField* m_field;
    QToolButton* m_send;
    bool m_canSend = false;
};
