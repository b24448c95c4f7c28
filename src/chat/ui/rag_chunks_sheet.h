#pragma once

#include <optional>

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include "base/kessal_json_fwd.h"
#include "chat/retrieval_rules.h"

class RagSheetList;

// The retrieval sheet: the title, the subtitle and a card for every hit it was given (whole, with the score).
class RagChunksSheet : public QWidget {
    Q_OBJECT

public:
    RagChunksSheet(const QString& title, const QString& subtitle, const KessalJson& hits, QWidget* parent = nullptr);

    RagSheetList* list() const { return m_list; }

private:
    RagSheetList* m_list;
};

// Opens the retrieval sheet of the hits above the context, titled by the lane, with the subtitle (or the default
// one). With no hits it opens nothing and shows the lane's error notice; the future is then already finished.
QFuture<QVariant> showRagHitsSheet(QWidget* context, const KessalJson& hits, RetrievalLane lane,
                                   const std::optional<QString>& subtitle);
