#pragma once

#include <vector>

#include <QAbstractListModel>

#include "swarm/swarm_records.h"

// The voters of the selected list, in list order; the display text is the voter's shown name.
class SwarmVoterListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Resets the model only when the voters differ.
    void setMembers(const std::vector<SwarmMember>& members);
    const std::vector<SwarmMember>& members() const { return m_members; }
    const SwarmMember& member(int row) const { return m_members.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<SwarmMember> m_members;
};
