/*
 * Serves the stored votes as a flat list and remembers which are open by result id instead of row,
 * so a card stays open when newer votes push it down.
 */
#include "swarm/ui/swarm_history_model.h"

#include "swarm/swarm_history_rules.h"

SwarmHistoryModel::SwarmHistoryModel(QObject* parent) : QAbstractListModel(parent) {}

void SwarmHistoryModel::setResults(std::vector<SwarmResult> results) {
    // An update that changes nothing must not reset the model, as a reset makes the attached views
    // start afresh.
    if (results == m_results) {
        return;
    }
    beginResetModel();
    m_results = std::move(results);
    // Ids whose results are gone are dropped, so the set does not grow and holds ids of present
    // rows.
    std::set<QString> kept;
    for (const SwarmResult& result : m_results) {
        if (m_expanded.contains(result.id)) {
            kept.insert(result.id);
        }
    }
    m_expanded = std::move(kept);
    endResetModel();
}

void SwarmHistoryModel::toggle(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const QString& id = m_results[static_cast<std::size_t>(row)].id;
    // erase() returns how many ids it removed; 0 means that the row was closed and is now opened.
    if (!m_expanded.erase(id)) {
        m_expanded.insert(id);
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {ExpandedRole});
}

int SwarmHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_results.size());
}

QVariant SwarmHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const SwarmResult& result = m_results[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return result.question;
        case SummaryRole:
            return swarm_history::summary(result);
        case WhenRole:
            return swarm_history::when(result.at.local);
        case ExpandedRole:
            return m_expanded.contains(result.id);
        default:
            return {};
    }
}

#include "moc_swarm_history_model.cpp"
