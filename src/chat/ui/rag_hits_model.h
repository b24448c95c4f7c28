#pragma once

#include <vector>

#include <QAbstractListModel>

#include "base/kessal_json_fwd.h"
#include "chat/retrieval_rules.h"

// The retrieval sheet's cards: every hit in order, numbered from 1, whole, with its score. Fixed once made: the
// sheet does not follow later replies.
class RagHitsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit RagHitsModel(const KessalJson& hits, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<retrieval_rules::RagCardText> m_cards;
};
