#pragma once

#include <QListView>

class ZarnikPeerListModel;

// A list of peer rows as tall as its rows, for a column that scrolls as a whole. A click on a found channel's
// Join button is reported with its row.
class ZarnikPeerList : public QListView {
    Q_OBJECT

public:
    explicit ZarnikPeerList(QWidget* parent = nullptr);

    ZarnikPeerListModel* peers() const { return m_model; }
    // The Join button of the row, in the viewport's coordinates.
    QRect joinButtonRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void joinClicked(int row);

private:
    ZarnikPeerListModel* m_model;
};
