#pragma once

#include <set>
#include <vector>

#include <QAbstractListModel>

#include "base/kessal_json.h"
#include "chat/conversation_rules.h"

struct AIChatState;

// The open conversation's turns as rows. A sync with the same conversation touches only its last rows: while a
// reply streams, only the last row reports a change.
class ConversationTurnsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Rows before the last one change only with another conversation (a reset), an opened or closed retrieval
    // panel, or through refreshTurn.
    void sync(const AIChatState& state);
    // Reads the turn again, for a change the sync does not look for (hits or reactions written later).
    void refreshTurn(const AIChatState& state, int index);

    const ConversationTurnView& turn(int row) const { return m_rows.at(static_cast<std::size_t>(row)).view; }
    // The turn's retrieval hits or sentence reactions (empty when it has none).
    const KessalJson& hits(int row) const { return m_rows.at(static_cast<std::size_t>(row)).hits; }
    const KessalJson& reactions(int row) const { return m_rows.at(static_cast<std::size_t>(row)).reactions; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The display role is the reply text.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        ConversationTurnView view;
        KessalJson hits = KessalJson::array();
        KessalJson reactions = KessalJson::array();
        bool operator==(const Row&) const = default;
    };
    static Row rowOf(const AIChatState& state, int index);

    std::vector<Row> m_rows;
    // What tells one conversation from another.
    QString m_conversationKey;
    std::set<int> m_expanded;
};
