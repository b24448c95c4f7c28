#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>

// The console's lines, oldest first. A new list of lines is compared with the one on show and signalled as rows
// removed at the top and rows inserted at the bottom.
class MorviConsoleModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(const std::vector<std::string>& lines);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> m_lines;
};
