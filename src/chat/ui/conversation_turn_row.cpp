/*
 * Builds one turn's widgets in a vertical column and rebuilds them when the turn changes. The
 * constructor and later updates both go through setInput, which compares the new input with the
 * copies kept from the last call. A change of the reply's text or streaming flag alone goes to the
 * existing bubble; other changes clear the column and fill it again. The row's signals carry
 * m_index, so the receiver knows which turn was tapped.
 */
#include "chat/ui/conversation_turn_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/kessal_json.h"
#include "chat/ui/chat_bubble.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/rag_chunks_panel.h"
#include "chat/ui/sentence_reaction_row.h"
#include "widgets/chat_progress_ring.h"

ConversationTurnRow::ConversationTurnRow(const Input& input, QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 0, 12);
    m_column->setSpacing(0);
    setInput(input);
}

void ConversationTurnRow::clear(QWidget* keep) {
    // takeAt hands the layout item to the caller but leaves its widget a child of the row, so the
    // two are disposed of separately. deleteLater lets a part whose own signal led here finish its
    // handler, and hide takes it off the screen meanwhile.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget != nullptr && widget != keep) {
            widget->deleteLater();
            widget->hide();
        }
        delete item;
    }
    // The user bubble's pointer is dropped even when that bubble is kept; setInput holds it in a
    // local and puts it back.
    m_userBubble = nullptr;
    m_replyBubble = nullptr;
    m_generatingLabel = nullptr;
    m_panel = nullptr;
}

void ConversationTurnRow::setInput(const Input& input) {
    const ConversationTurnView& view = *input.view;
    // The new view with the old text and streaming flag put in, so comparing it with m_view tells
    // whether anything else moved. "Hel" growing to "Hello" passes as text only; a change of
    // replyCut does not, as the copy button must come or go. The comparison has to run before the
    // members are overwritten below.
    ConversationTurnView shape = view;
    shape.replyText = m_view.replyText;
    shape.streaming = m_view.streaming;
    const bool textOnly = m_replyBubble != nullptr && view.showReply && shape == m_view && *input.hits == m_hits &&
                          *input.reactions == m_reactions;
    m_view = view;
    m_hits = *input.hits;
    m_reactions = *input.reactions;
    ChatBubble::Content reply{view.replyText, false, view.streaming, view.remoteLabel, view.remoteEmojiFile};
    if (textOnly) {
        // A streamed chunk: only the reply's text moves.
        m_replyBubble->setContent(reply);
        updateGeometry();
        return;
    }
    // A user's bubble that shows the same keeps its laid-out text (a relayed prompt whose reply joins it).
    const ChatBubble::Content user{view.userText, true, false, view.remoteLabel, view.remoteEmojiFile};
    ChatBubble* kept = m_userBubble != nullptr && m_userBubble->content() == user ? m_userBubble : nullptr;
    clear(kept);
    m_index = input.index;
    if (!view.userText.isEmpty()) {
        m_userBubble = kept != nullptr ? kept : new ChatBubble(user, this);
        add(m_userBubble);
        m_column->addSpacing(8);
    }
    if (view.hasHits) {
        m_panel = new RagChunksPanel(*input.hits, input.threadLane ? RetrievalLane::thread : RetrievalLane::library,
                                     view.hitsExpanded, this);
        connect(m_panel, &RagChunksPanel::toggleRequested, this, [this] { emit panelToggleRequested(m_index); });
        connect(m_panel, &RagChunksPanel::openFullRequested, this, [this] { emit panelFullViewRequested(m_index); });
        add(m_panel);
        m_column->addSpacing(8);
    }
    // Generating wins over showReply. m_replyBubble then stays null, so the first reply text takes
    // the full rebuild.
    if (view.generating) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(10);
        line->addWidget(new ChatProgressRing(18, AppColors::kChatAmberAccent, row));
        m_generatingLabel = new QLabel(input.generatingLabel, row);
        m_generatingLabel->setTextFormat(Qt::PlainText);
        m_generatingLabel->setFont(AppFonts::kRegular13.applyTo(m_generatingLabel->font()));
        m_generatingLabel->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 54%);"));
        line->addWidget(m_generatingLabel, 1);
        add(row);
    } else if (view.showReply) {
        m_replyBubble = new ChatBubble(reply, this);
        add(m_replyBubble);
        if (view.replyCut) {
            addCopyWholeReply();
        }
    }
    if (view.hasReactions) {
        add(new SentenceReactionRow(*input.reactions, this));
    }
    updateGeometry();
}

// The bubble shows the head of a reply too long to lay out quickly; the page puts the whole on the clipboard.
void ConversationTurnRow::addCopyWholeReply() {
    auto* copy = new QToolButton(this);
    copy->setObjectName("copyWholeReply");
    copy->setText(QStringLiteral("Copy the whole reply"));
    copy->setAutoRaise(true);
    copy->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(AppColors::kChatAmberAccent).name(QColor::HexArgb)));
    connect(copy, &QToolButton::clicked, this, [this] { emit copyWholeReplyRequested(m_index); });
    add(copy);
}

void ConversationTurnRow::add(QWidget* part) {
    m_column->addWidget(part);
    // Shown now rather than on the layout's queued show, so the row measures its new parts at once.
    part->show();
}

// The total includes the spacings and the bottom margin: a 40 pixel user bubble and a 100 pixel
// reply give 40 + 8 + 100 + 12 = 160.
int ConversationTurnRow::heightForWidth(int width) const {
    return m_column->totalHeightForWidth(width);
}

#include "moc_conversation_turn_row.cpp"
