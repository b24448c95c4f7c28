#pragma once

#include <vector>

#include <QAbstractListModel>

#include "models/models_page_rules.h"

// The models page's rows, one per catalog entry in the catalog's order. A new list of the same length signals only
// the rows that changed, so the 300 ms task poll repaints only the row of the running job.
class ModelListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Qt::DisplayRole is the title.
    enum Role {
        StatusRole = Qt::UserRole + 1,
        ActiveRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<models_page::ModelRow> rows);
    const models_page::ModelRow& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    // Some row shows a ring without a known end.
    bool anyIndeterminate() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<models_page::ModelRow> m_rows;
};
