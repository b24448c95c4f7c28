#pragma once

#include <QFrame>

#include "chat/retrieval_rules.h"

class QLabel;

// One retrieval hit or library row: its header and, when not empty, its body as selectable plain text in a box
// rounded at the card's corner.
class RagChunkCard : public QFrame {
    Q_OBJECT

public:
    explicit RagChunkCard(const retrieval_rules::RagCardText& text, QWidget* parent = nullptr);

    QString header() const;
    QString body() const;

private:
    QLabel* m_header;
    QLabel* m_body;
};
