#pragma once

#include <set>
#include <vector>

#include <QAbstractListModel>

#include "swarm/swarm_records.h"

// The past votes of one list, one row per stored result in stored order (newest first). Qt::DisplayRole is the
// question; a row is open or closed, and stays so across updates while its result is there.
class SwarmHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        SummaryRole = Qt::UserRole + 1,  // "Y2 · N1 · M0 · 3 voters"
        WhenRole,                        // "3/7/2026 · 09:05"
        ExpandedRole,
    };

    explicit SwarmHistoryModel(QObject* parent = nullptr);

    void setResults(std::vector<SwarmResult> results);
    // Opens a closed row, closes an open one.
    void toggle(int row);
    // The row's result; the delegate draws its votes from it.
    const SwarmResult& resultAt(int row) const { return m_results[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<SwarmResult> m_results;
    std::set<QString> m_expanded;  // result ids
};
