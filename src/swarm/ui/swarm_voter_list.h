#pragma once

#include <QListView>

class SwarmMemberChipDelegate;
class SwarmVoterListModel;

// The voters as chips that wrap over lines, as tall as its lines (it does not scroll). A click on a chip's close
// mark reports that voter's row.
class SwarmVoterList : public QListView {
    Q_OBJECT

public:
    explicit SwarmVoterList(SwarmVoterListModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void removeRequested(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height of the chips' lines at the width.
    int linesHeight(int width) const;
    void fitHeight();

    SwarmMemberChipDelegate* m_delegate;
};
