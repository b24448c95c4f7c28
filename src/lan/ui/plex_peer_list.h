#pragma once

#include <QColor>
#include <QListView>
#include <QPainterPath>
#include <QStyledItemDelegate>

class ChatCardModel;

// Paints a LAN peer's row (a mark in its accent, the title on one line, the subtitle under it, an optional mark at
// the end) and reports a tap on a row.
class PlexPeerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // compact: lower rows (a host's clients); an empty trailing path draws no end mark.
    PlexPeerDelegate(QPainterPath mark, QColor accent, QPainterPath trailing, bool compact, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    int rowHeight() const;

signals:
    void tapped(int row);

private:
    QPainterPath m_mark;
    QColor m_accent;
    QPainterPath m_trailing;
    bool m_compact;
};

// A list of LAN peers inside a scrolling sheet or tab: as tall as its rows, so the page scrolls, not the list.
class PlexPeerList : public QListView {
    Q_OBJECT

public:
    PlexPeerList(ChatCardModel* model, PlexPeerDelegate* delegate, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fitRows();

    PlexPeerDelegate* m_delegate;
};
