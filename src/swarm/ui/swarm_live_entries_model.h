#pragma once

#include <vector>

#include <QAbstractListModel>

#include "swarm/swarm_live_vote.h"

// The voter cards of the live vote: one row per live entry in entry order. Qt::DisplayRole is the voter's name;
// the other roles are the card's parts. An update signals only the rows that changed, unless the voters changed.
class SwarmLiveEntriesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        TextRole = Qt::UserRole + 1,  // the display text
        VoteWordRole,
        PendingRole,
        DoneRole,
        EmojiAssetRole,  // "" when the voter has none
        HasEmojiAssetRole,
    };

    explicit SwarmLiveEntriesModel(QObject* parent = nullptr);

    void setEntries(const std::vector<SwarmLiveVoteEntry>& entries);
    // Any entry still pending and not done: its card shows the activity mark.
    bool anyPending() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<SwarmLiveVoteEntry> m_entries;
};
