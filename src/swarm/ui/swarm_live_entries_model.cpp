/*
 * Keeps a copy of the live entries and turns each new snapshot into the smallest change signal
 * that fits. A snapshot with the same voters in the same order updates rows in place, which lets a
 * view keep its scroll position while text streams in; otherwise the model resets.
 */
#include "swarm/ui/swarm_live_entries_model.h"

#include <algorithm>

namespace {

// Compares the fields that data() serves. The member is left out because sameVoters has already
// matched it; a new field shown on the card must be added here or its changes go unnoticed.
bool sameCard(const SwarmLiveVoteEntry& a, const SwarmLiveVoteEntry& b) {
    return a.name == b.name && a.emojiAsset == b.emojiAsset && a.displayText == b.displayText &&
           a.voteWord == b.voteWord && a.pending == b.pending && a.done == b.done;
}

bool sameVoters(const std::vector<SwarmLiveVoteEntry>& a, const std::vector<SwarmLiveVoteEntry>& b) {
    // The form with both end iterators also compares the lengths, so an added, removed or moved
    // voter counts as a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SwarmLiveVoteEntry& x, const SwarmLiveVoteEntry& y) { return x.member == y.member; });
}

}  // namespace

SwarmLiveEntriesModel::SwarmLiveEntriesModel(QObject* parent) : QAbstractListModel(parent) {}

void SwarmLiveEntriesModel::setEntries(const std::vector<SwarmLiveVoteEntry>& entries) {
    if (!sameVoters(m_entries, entries)) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        return;
    }
    // Both lists have the same length here, so one row number is valid in each.
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (!sameCard(m_entries[row], entries[row])) {
            // Stored before the signal, since receivers read the new values back through data() at
            // once.
            m_entries[row] = entries[row];
            const QModelIndex changed = index(static_cast<int>(row));
            emit dataChanged(changed, changed);
        }
    }
}

bool SwarmLiveEntriesModel::anyPending() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const SwarmLiveVoteEntry& entry) { return entry.pending && !entry.done; });
}

int SwarmLiveEntriesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant SwarmLiveEntriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const SwarmLiveVoteEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return entry.name;
        case TextRole:
            return entry.displayText;
        case VoteWordRole:
            return entry.voteWord;
        case PendingRole:
            return entry.pending;
        case DoneRole:
            return entry.done;
        case EmojiAssetRole:
            return entry.emojiAsset.value_or(QString());
        case HasEmojiAssetRole:
            return entry.emojiAsset.has_value();
        default:
            return {};
    }
}

#include "moc_swarm_live_entries_model.cpp"
