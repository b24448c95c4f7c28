#pragma once

#include <functional>

#include <QWidget>

struct AIChatState;
class ChatInputField;
class ConversationList;
class ConversationTurnsModel;
class EmojiPopIn;
class QLabel;
class QScrollArea;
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

    explicit ConversationView(Submit submit, QWidget* parent = nullptr);

    // plexClientConnected: the page is a connected client of a LAN multiplex host.
    void setState(const AIChatState& state, bool plexClientConnected);
    // Puts the keyboard in the message field, or holds it for the field until the field takes messages.
    void takeKeyboard();
    // The header band; the view takes it over and drops the one it had. It takes at most a third of the view's
    // height and scrolls beyond.
    void setChrome(QWidget* chrome);

    ConversationTurnsModel* model() const { return m_model; }
    ConversationList* list() const { return m_list; }
    ChatInputField* field() const { return m_field; }
    QToolButton* sendButton() const { return m_send; }
    QLabel* errorLine() const { return m_error; }
    // The empty chat's hint, shown instead of the list.
    QLabel* emptyHint() const { return m_hint; }
    // The reaction's pop-in over the list's bottom right corner in the thread lane, or null.
    EmojiPopIn* popIn() const { return m_popIn; }

signals:
    // A retrieval panel's header (the page adds the turn to the expanded ones or removes it) or its full-view
    // button (the page opens the retrieval sheet on the turn's hits) was tapped.
    void panelToggleRequested(int turn);
    void panelFullViewRequested(int turn);
    // The button under a reply whose bubble shows only its head was tapped: the page copies the whole reply.
    void copyWholeReplyRequested(int turn);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();
    void syncPopIn(const AIChatState& state);
    void placePopIn();
    void fitChrome();

    Submit m_submit;
    QVBoxLayout* m_column;
    QLabel* m_error;
    QWidget* m_chrome = nullptr;
    // Holds the header band; it scrolls the band when the band would take too much of the view's height.
    QScrollArea* m_chromeBox;
    ConversationTurnsModel* m_model;
    QWidget* m_listArea;
    QStackedLayout* m_listStack;
    ConversationList* m_list;
    QLabel* m_hint;
    EmojiPopIn* m_popIn = nullptr;
    // The reaction the pop-in shows: its file and sequence number.
    QString m_popFile;
    int m_popSeq = -1;
    ChatInputField* m_field;
    QToolButton* m_send;
    bool m_canSend = false;
};
