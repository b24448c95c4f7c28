#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

// One row of the model sync page's lists: a local or remote model, or a device found on the network.
struct ShareRow {
    QString key;  // the model's repo id, or the device's address
    QString title;
    QString subtitle;

    bool operator==(const ShareRow&) const = default;
};

// The rows of one list of the model sync page. A model list has a tick per row (Qt::CheckStateRole, taken from
// setChecked); a device list has one action per row (its label from actionLabel()). The model never changes its
// ticks itself: a user's tick is reported by toggled() and comes back through setChecked(). Updates signal only
// the rows that changed.
class ShareRowModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { SubtitleRole = Qt::UserRole + 1, KeyRole };

    // An empty action label makes a list of ticked rows.
    explicit ShareRowModel(QString actionLabel = {}, QObject* parent = nullptr);

    const QString& actionLabel() const { return m_actionLabel; }
    bool checkable() const { return m_actionLabel.isEmpty(); }
    // Rows neither tick nor act while not interactive.
    bool interactive() const { return m_interactive; }

    void setRows(std::vector<ShareRow> rows);
    void setChecked(const QStringList& keys);
    void setInteractive(bool interactive);
    // The row's action, as a tap on it asks (nothing while not interactive).
    void trigger(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Qt::CheckStateRole reports the user's tick through toggled().
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void toggled(const QString& key, bool on);
    void actionTriggered(const QString& key);

private:
    void rowsChanged(const std::vector<int>& rows, const QList<int>& roles);

    QString m_actionLabel;
    std::vector<ShareRow> m_rows;
    QStringList m_checked;
    bool m_interactive = true;
};
