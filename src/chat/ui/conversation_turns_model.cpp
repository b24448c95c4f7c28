/*
 * Keeps the chat state's turns as rows and tells the attached views just what differs. sync either
 * resets everything or refreshes single rows and appends new ones, while refreshTurn reads one row
 * again and stays silent when it is equal.
 */
#include "chat/ui/conversation_turns_model.h"

#include <algorithm>
#include <iterator>

#include "chat/ai_chat_state.h"
#include "chat/chat_turn.h"

namespace {

// A missing id counts as empty. The line breaks keep neighbouring ids apart, so "ab" with ""
// differs from "a" with "b".
QString conversationKey(const AIChatState& state) {
    return state.projectId().value_or(QString()) + QLatin1Char('\n') + state.chatId().value_or(QString()) +
           QLatin1Char('\n') + state.threadId().value_or(QString()) + QLatin1Char('\n') +
           state.repoId().value_or(QString());
}

// The static array gives the returned reference something lasting to point at.
const KessalJson& orEmpty(const KessalJson* list) {
    static const KessalJson empty = KessalJson::array();
    return list != nullptr ? *list : empty;
}

}  // namespace

ConversationTurnsModel::Row ConversationTurnsModel::rowOf(const AIChatState& state, int index) {
    const ChatTurnRead turn(state.turns.at(static_cast<std::size_t>(index)));
    return Row{conversation_rules::turnView(state, index), orEmpty(turn.ragHits()), orEmpty(turn.reactions())};
}

void ConversationTurnsModel::sync(const AIChatState& state) {
    const int count = state.turns.is_array() ? static_cast<int>(state.turns.size()) : 0;
    const QString key = conversationKey(state);
    const int had = static_cast<int>(m_rows.size());
    // Fewer turns than rows also means a reset, so below this block the key matches and count is
    // at least had.
    if (key != m_conversationKey || count < had) {
        beginResetModel();
        m_conversationKey = key;
        m_rows.clear();
        m_rows.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_rows.push_back(rowOf(state, i));
        }
        m_expanded = state.expandedRagTurns;
        endResetModel();
        return;
    }
    std::vector<int> toggled;
    // Both inputs must be sorted. Going from {1, 4} to {1, 5} yields {4, 5}: one panel closed, one
    // opened.
    std::set_symmetric_difference(m_expanded.begin(), m_expanded.end(), state.expandedRagTurns.begin(),
                                  state.expandedRagTurns.end(), std::back_inserter(toggled));
    m_expanded = state.expandedRagTurns;
    for (int index : toggled) {
        // The old last row is refreshed below anyway, and rows from had on are read fresh when
        // inserted.
        if (index < had - 1) {
            refreshTurn(state, index);
        }
    }
    // The last row the view had may have stopped streaming or grown.
    if (had > 0) {
        refreshTurn(state, had - 1);
    }
    if (count > had) {
        // Both ends are inclusive: 3 rows growing to 5 turns inserts rows 3 to 4.
        beginInsertRows({}, had, count - 1);
        for (int i = had; i < count; ++i) {
            m_rows.push_back(rowOf(state, i));
        }
        endInsertRows();
    }
}

void ConversationTurnsModel::refreshTurn(const AIChatState& state, int index) {
    if (index < 0 || index >= rowCount() || index >= static_cast<int>(state.turns.size())) {
        return;
    }
    Row next = rowOf(state, index);
    Row& row = m_rows[static_cast<std::size_t>(index)];
    if (next == row) {
        return;
    }
    // Stored before the signal, so a listener that reads the row gets the new content.
    row = std::move(next);
    emit dataChanged(this->index(index), this->index(index));
}

int ConversationTurnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ConversationTurnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    return turn(index.row()).replyText;
}

#include "moc_conversation_turns_model.cpp"
