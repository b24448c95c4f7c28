/*
 * Presents grouped library rows as one flat list in which at most one group is unfolded. The
 * constructor sorts the groups once, and m_expanded then decides how many rows exist and what each
 * one means, so rowCount(), data() and flags() derive their answers from it through openCards()
 * and placeOf(). toggle() is the one place that changes it, between the begin and end calls that
 * let attached views follow the row shift.
 */
#include "chat/ui/library_chunks_model.h"

#include "base/kessal_json.h"
#include "chat/ui/rag_card_delegate.h"

LibraryChunksModel::LibraryChunksModel(std::vector<retrieval_rules::LibraryChunkGroup> groups, QObject* parent)
    : QAbstractListModel(parent), m_groups(retrieval_rules::sortedBySource(std::move(groups))) {}

int LibraryChunksModel::openCards() const {
    return m_expanded ? static_cast<int>(m_groups[*m_expanded].rows.size()) : 0;
}

retrieval_rules::RagCardText LibraryChunksModel::cardText(std::size_t group, std::size_t card) const {
    const retrieval_rules::LibraryChunkGroup& rows = m_groups[group];
    return retrieval_rules::ragCardText(retrieval_rules::libraryRowHit(rows.source, rows.rows[card]),
                                        static_cast<int>(card) + 1, 0, false);
}

int LibraryChunksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_groups.size()) + openCards();
}

// Rows up to the open source keep their group's number, its cards follow, and later sources are
// shifted down by the card count. With group 1 open and 3 cards, row 1 is source 1, rows 2 to 4
// are its cards 0 to 2, and row 5 is source 2 (5 - 3).
LibraryChunksModel::Place LibraryChunksModel::placeOf(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (!m_expanded || at <= *m_expanded) {
        return {at, std::nullopt};
    }
    const std::size_t cards = m_groups[*m_expanded].rows.size();
    if (at <= *m_expanded + cards) {
        return {*m_expanded, at - *m_expanded - 1};
    }
    return {at - cards, std::nullopt};
}

QVariant LibraryChunksModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Place place = placeOf(index.row());
    if (place.card) {
        switch (role) {
            case Qt::DisplayRole:
                return cardText(place.group, *place.card).header;
            case rag_item::bodyRole:
                return cardText(place.group, *place.card).body;
            case rag_item::kindRole:
                return rag_item::card;
            default:
                return {};
        }
    }
    const retrieval_rules::LibraryChunkGroup& group = m_groups[place.group];
    switch (role) {
        case Qt::DisplayRole:
            return group.source;
        case rag_item::countRole:
            return retrieval_rules::sourceChunkCount(static_cast<int>(group.rows.size()));
        case rag_item::expandedRole:
            return m_expanded == place.group;
        case rag_item::kindRole:
            return rag_item::source;
        default:
            return {};
    }
}

Qt::ItemFlags LibraryChunksModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return placeOf(index.row()).card ? shown | Qt::ItemIsEditable : shown;
}

void LibraryChunksModel::toggle(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // Taken before the close below shifts the rows; the group number stays valid afterwards,
    // whereas the row number may not.
    const Place place = placeOf(row);
    if (place.card) {
        return;
    }
    if (m_expanded) {
        const std::size_t closing = *m_expanded;
        const int first = static_cast<int>(closing) + 1;
        // openCards() must be read while m_expanded is still set, since it gives 0 after the
        // reset. Closing group 1 with 3 cards removes rows 2 to 4.
        beginRemoveRows({}, first, first + openCards() - 1);
        m_expanded.reset();
        endRemoveRows();
        const QModelIndex closed = index(static_cast<int>(closing));
        // The source's row survives the removal, but its expandedRole value has changed, so views
        // are told to redraw it.
        emit dataChanged(closed, closed, {rag_item::expandedRole});
        if (closing == place.group) {
            return;
        }
    }
    // With every source closed, the source's row is its group's place.
    const int sourceRow = static_cast<int>(place.group);
    const int cards = static_cast<int>(m_groups[place.group].rows.size());
    beginInsertRows({}, sourceRow + 1, sourceRow + cards);
    m_expanded = place.group;
    endInsertRows();
    const QModelIndex opened = index(sourceRow);
    emit dataChanged(opened, opened, {rag_item::expandedRole});
}

std::optional<QString> LibraryChunksModel::expandedSource() const {
    if (!m_expanded) {
        return std::nullopt;
    }
    return m_groups[*m_expanded].source;
}

#include "moc_library_chunks_model.cpp"
