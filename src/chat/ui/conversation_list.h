#pragma once

#include <map>
#include <vector>

#include <QAbstractScrollArea>

#include "chat/ui/conversation_turn_row.h"

class ConversationTurnsModel;

// The turns of the model as a scrolling column that makes a row's widget only when the row comes into view and
// drops it once far out of view. Rows not made have an estimated height; a change of one row moves only the rows
// below it. While the user is at the end the view follows it; once the user scrolls away, the row at the top of the
// view stays where the user left it, whatever grows, streams or resizes.
class ConversationList : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ConversationList(ConversationTurnsModel* model, QWidget* parent = nullptr);

    // The generating row's text of the streaming turn.
    void setGeneratingLabel(const QString& label);
    // The lane the retrieval panels are shown in.
    void setThreadLane(bool threadLane);
    // Shows the end and follows it from now on.
    void scrollToEnd();
    // Shows the end while the view follows it; a view the user scrolled away stays.
    void followEnd();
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
    // After a change of the viewport's size: a new width lays out only the rows in view.
    void resized(QSize oldSize);
    void updateScrollRange();
    // Makes the row's widget when it has none, and measures it.
    ConversationTurnRow* makeRow(int row);
    // Makes the rows from the last one up until they fill the view.
    void makeEndRows();
    // Makes and places the rows in view.
    void fill();
    // Moves the view to the end or to the user's top row, and fills it.
    void place();
    // The user moved the view: it follows the end from there, or keeps the row now at its top.
    void noteUserScroll();
    int rowAt(int y) const;
    void refreshRow(int row);

    ConversationTurnsModel* m_model;
    QString m_generatingLabel;
    bool m_threadLane = false;
    std::vector<int> m_heights;
    std::vector<int> m_tops;
    std::map<int, ConversationTurnRow*> m_widgets;
    bool m_followEnd = true;
    // The row at the top of the view the user left, and how far into it the view starts.
    int m_topRow = 0;
    int m_topOffset = 0;
    // Set while the list itself moves the bar or changes heights, so only the user's moves are noted.
    bool m_placing = false;
};
