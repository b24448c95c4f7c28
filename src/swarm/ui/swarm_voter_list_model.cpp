/*
 * Keeps its own copy of the voters and serves their shown names to views as display and accessible
 * text.
 */
#include "swarm/ui/swarm_voter_list_model.h"

#include "swarm/swarm_live_vote.h"

void SwarmVoterListModel::setMembers(const std::vector<SwarmMember>& members) {
    if (members == m_members) {
        return;
    }
    beginResetModel();
    m_members = members;
    endResetModel();
}

int SwarmVoterListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, being a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_members.size());
}

QVariant SwarmVoterListModel::data(const QModelIndex& index, int role) const {
    // Must come before member(), whose at() throws on a row out of range.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return swarm_live::shownVoterName(member(index.row()));
    }
    return {};
}

#include "moc_swarm_voter_list_model.cpp"
