#pragma once

#include <QFrame>

#include "base/kessal_json_fwd.h"
#include "chat/retrieval_rules.h"

class QToolButton;

// The collapsible panel under a reply: a header with the lane's icon, the title with the number of hits, the
// "Open full view" button and the expand indicator; when expanded, a card for every hit with its body cut short.
// The page keeps which panels are open: a tap on the header asks for a toggle, the button for the full view.
class RagChunksPanel : public QFrame {
    Q_OBJECT

public:
    // `hits` is the reply's list of retrieval hits (anything else shows as no hits).
    RagChunksPanel(const KessalJson& hits, RetrievalLane lane, bool expanded, QWidget* parent = nullptr);

signals:
    void toggleRequested();
    void openFullRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_header;
};
