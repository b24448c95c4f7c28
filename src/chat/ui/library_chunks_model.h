#pragma once

#include <optional>
#include <vector>

#include <QAbstractListModel>

#include "chat/retrieval_rules.h"

// The library sheet's rows: one source row per document, sorted by source, and under the one open source a card
// for each of its rows in file order (numbered from 1, whole, without the score). At most one source is open;
// none at first.
class LibraryChunksModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit LibraryChunksModel(std::vector<retrieval_rules::LibraryChunkGroup> groups, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Opens the source of the row and closes any other; the open source's row closes it. Card rows do nothing.
    void toggle(int row);
    std::optional<QString> expandedSource() const;

private:
    // The group and, for a card, the card's place in it (none for the source row itself).
    struct Place {
        std::size_t group;
        std::optional<std::size_t> card;
    };
    Place placeOf(int row) const;
    int openCards() const;
    // A card's texts, made when the view asks for them.
    retrieval_rules::RagCardText cardText(std::size_t group, std::size_t card) const;

    std::vector<retrieval_rules::LibraryChunkGroup> m_groups;
    std::optional<std::size_t> m_expanded;
};
