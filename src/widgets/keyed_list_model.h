#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QSet>

// A list model whose rows carry a key (`Row::id`, unique within the list). New rows edit the model in place:
// rows whose key left are removed, rows that moved are moved, new keys are inserted and rows that differ signal
// their change, so a view keeps what it holds of a row (the pressed row, the hovered one) across the update.
template <class Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

protected:
    void setRows(std::vector<Row> next) {
        QSet<Key> nextKeys;
        nextKeys.reserve(static_cast<qsizetype>(next.size()));
        for (const Row& row : next) {
            nextKeys.insert(row.id);
        }
        removeLeft(nextKeys);
        QSet<Key> held;
        held.reserve(static_cast<qsizetype>(m_rows.size()));
        for (const Row& row : m_rows) {
            held.insert(row.id);
        }
        for (std::size_t at = 0; at < next.size();) {
            const int to = static_cast<int>(at);
            if (!held.contains(next[at].id)) {
                // A run of new rows goes in at once.
                std::size_t end = at;
                while (end < next.size() && !held.contains(next[end].id)) {
                    ++end;
                }
                beginInsertRows(QModelIndex(), to, static_cast<int>(end) - 1);
                m_rows.insert(m_rows.begin() + to,
                              std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(at)),
                              std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
                endInsertRows();
                at = end;
                continue;
            }
            if (!(m_rows[at].id == next[at].id)) {
                const auto found = std::find_if(m_rows.begin() + to + 1, m_rows.end(),
                                                [&](const Row& row) { return row.id == next[at].id; });
                const int from = static_cast<int>(found - m_rows.begin());
                beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
                std::rotate(m_rows.begin() + to, found, found + 1);
                endMoveRows();
            }
            if (!(m_rows[at] == next[at])) {
                m_rows[at] = std::move(next[at]);
                const QModelIndex changed = index(to);
                emit dataChanged(changed, changed);
            }
            ++at;
        }
    }

private:
    using Key = std::decay_t<decltype(std::declval<Row>().id)>;

    // Removes the rows whose key is not among the new ones, a run of neighbours at a time.
    void removeLeft(const QSet<Key>& nextKeys) {
        for (int last = static_cast<int>(m_rows.size()) - 1; last >= 0;) {
            if (nextKeys.contains(m_rows[static_cast<std::size_t>(last)].id)) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !nextKeys.contains(m_rows[static_cast<std::size_t>(first - 1)].id)) {
                --first;
            }
            beginRemoveRows(QModelIndex(), first, last);
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
            endRemoveRows();
            last = first - 1;
        }
    }

    std::vector<Row> m_rows;
};
