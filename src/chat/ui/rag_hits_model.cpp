/*
 * Turns the hits into card texts once, in the constructor, and then serves them to the view by
 * role, so scrolling never goes back to the JSON.
 */
#include "chat/ui/rag_hits_model.h"

#include "base/kessal_json.h"
#include "chat/ui/rag_card_delegate.h"

RagHitsModel::RagHitsModel(const KessalJson& hits, QObject* parent) : QAbstractListModel(parent) {
    if (!hits.is_array()) {
        return;
    }
    int index = 1;
    for (const KessalJson& hit : hits) {
        m_cards.push_back(retrieval_rules::ragCardText(hit, index++, 0, true));
    }
}

int RagHitsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant RagHitsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const retrieval_rules::RagCardText& card = m_cards[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return card.header;
        case rag_item::bodyRole:
            return card.body;
        case rag_item::kindRole:
            return rag_item::card;
        default:
            return {};
    }
}

Qt::ItemFlags RagHitsModel::flags(const QModelIndex& index) const {
    // The editable flag is what lets the view open an editor on a card. The model does not
    // override setData, so the base class refuses writes and the stored text stays as it was.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

#include "moc_rag_hits_model.cpp"
