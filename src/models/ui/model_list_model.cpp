/*
 * Holds the rows and tells the view what a new list changed: another length resets the model, an
 * equal length is compared row by row and signalled in place.
 */
#include "models/ui/model_list_model.h"

#include <algorithm>

void ModelListModel::setRows(std::vector<models_page::ModelRow> rows) {
    // A reset makes the view drop its current row and selection, so it is kept for a changed
    // length.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == m_rows[i])) {
            m_rows[i] = std::move(rows[i]);
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed);
        }
    }
}

bool ModelListModel::anyIndeterminate() const {
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const models_page::ModelRow& row) { return row.active && !row.progress; });
}

int ModelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ModelListModel::data(const QModelIndex& index, int role) const {
    // row() reads with at(), which throws past the end, so an index out of range is turned away
    // first.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const models_page::ModelRow& shown = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return shown.title;
        case StatusRole:
            return shown.status;
        case ActiveRole:
            return shown.active;
        default:
            return {};
    }
}

#include "moc_model_list_model.cpp"
