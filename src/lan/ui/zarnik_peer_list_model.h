#pragma once

#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QString>

// One row of the sheet's found channels or linked peers. A found channel can be joined with its own address and
// port (each none when the channel has none).
struct ZarnikPeerRow {
    QString title;
    QString detail;
    bool joinable = false;
    std::optional<QString> joinHost;
    std::optional<int> joinPort;

    bool operator==(const ZarnikPeerRow&) const = default;
};

// The rows of one peer list; a new set of rows signals only the rows that changed.
class ZarnikPeerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { detailRole = Qt::UserRole + 1, joinableRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<ZarnikPeerRow> rows);
    const ZarnikPeerRow& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ZarnikPeerRow> m_rows;
};
