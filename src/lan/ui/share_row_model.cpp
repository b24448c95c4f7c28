/*
 * Holds a list's rows and its ticks apart: the rows are replaced as a set, while the ticks are a
 * list of keys looked up per row, so they outlive a change of rows. New rows with the same keys in
 * the same order are reported row by row, and other sets reset the model. Input from the view
 * leaves as toggled or actionTriggered with the row's key and alters nothing here.
 */
#include "lan/ui/share_row_model.h"

#include <utility>

ShareRowModel::ShareRowModel(QString actionLabel, QObject* parent)
    : QAbstractListModel(parent), m_actionLabel(std::move(actionLabel)) {}

void ShareRowModel::setRows(std::vector<ShareRow> rows) {
    // Keys are compared position by position, so the same keys in another order also lead to a
    // reset. The size test comes first because std::equal would read past m_rows if the new set
    // were longer.
    const bool sameKeys =
        rows.size() == m_rows.size() && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                                   [](const ShareRow& a, const ShareRow& b) { return a.key == b.key; });
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    std::vector<int> changed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == m_rows[i])) {
            changed.push_back(static_cast<int>(i));
        }
    }
    // The rows are compared before this move and signalled after it, since views read data() while
    // they handle dataChanged.
    m_rows = std::move(rows);
    rowsChanged(changed, {Qt::DisplayRole, SubtitleRole});
}

void ShareRowModel::setChecked(const QStringList& keys) {
    std::vector<int> changed;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // A row is reported if its tick differs between the old and new keys: with rows a, b, c,
        // going from {a, b} to {b, c} reports rows 0 and 2.
        if (m_checked.contains(m_rows[i].key) != keys.contains(m_rows[i].key)) {
            changed.push_back(static_cast<int>(i));
        }
    }
    m_checked = keys;
    rowsChanged(changed, {Qt::CheckStateRole});
}

void ShareRowModel::setInteractive(bool interactive) {
    // With no rows there is no valid index to signal, so the flag is just stored.
    if (m_interactive == interactive || m_rows.empty()) {
        m_interactive = interactive;
        return;
    }
    m_interactive = interactive;
    // No roles are named, which in Qt means that all may have changed; flags() has no role of its
    // own.
    emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

void ShareRowModel::trigger(int row) {
    if (m_interactive && row >= 0 && row < rowCount()) {
        emit actionTriggered(m_rows[static_cast<std::size_t>(row)].key);
    }
}

void ShareRowModel::rowsChanged(const std::vector<int>& rows, const QList<int>& roles) {
    for (int row : rows) {
        emit dataChanged(index(row), index(row), roles);
    }
}

int ShareRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ShareRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ShareRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.title;
        case SubtitleRole:
            return row.subtitle;
        case KeyRole:
            return row.key;
        case Qt::CheckStateRole:
            return checkable() ? QVariant(m_checked.contains(row.key) ? Qt::Checked : Qt::Unchecked) : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags ShareRowModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !m_interactive) {
        return Qt::NoItemFlags;
    }
    return checkable() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
}

bool ShareRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable() || !m_interactive || !index.isValid() || index.row() >= rowCount()) {
        return false;
    }
    // No dataChanged follows, because m_checked is still the same.
    emit toggled(m_rows[static_cast<std::size_t>(index.row())].key, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

#include "moc_share_row_model.cpp"
