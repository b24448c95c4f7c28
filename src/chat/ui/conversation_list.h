#pragma once

#include <map>
#include <vector>

#include <QAbstractScrollArea>

#include "chat/ui/conversation_turn_row.h"

class ConversationTurnsModel;

// The turns of the model as a scrolling column that makes a row's widget only when the row comes into view and
// drops it once far out of view. Rows not made have an estimated height; a change of one row moves only the rows
// below it.
class ConversationList : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ConversationList(ConversationTurnsModel* model, QWidget* parent = nullptr);

    // The generating row's text of the streaming turn.
    void setGeneratingLabel(const QString& label);
    // The lane the retrieval panels are shown in.
    void setThreadLane(bool threadLane);
    void scrollToEnd();
    // The row's widget when it has been made.
    ConversationTurnRow* rowWidget(int row) const;

signals:
    void panelToggleRequested(int turn);
    void panelFullViewRequested(int turn);
    void copyWholeReplyRequested(int turn);

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    ConversationTurnRow::Input inputOf(int row) const;
    int rowWidth() const;
    int estimate(int row) const;
    // Sets the row's height and moves the tops of the rows below it.
    void setHeight(int row, int height);
    void restackFrom(int row);
    void relayoutAll();
    void updateScrollRange();
    // Makes and places the rows in view.
    void fill();
    int rowAt(int y) const;
    void refreshRow(int row);

    ConversationTurnsModel* m_model;
    QString m_generatingLabel;
    bool m_threadLane = false;
    std::vector<int> m_heights;
    std::vector<int> m_tops;
    std::map<int, ConversationTurnRow*> m_widgets;
    bool m_followEnd = true;
};
