#pragma once

#include <QAbstractItemModel>
#include <QListView>
#include <QStringList>
#include <QTest>

#include "chat/ui/rag_card_delegate.h"

// What a retrieval sheet's list shows, one line per row: a card as "header | body", a source row as
// "source | count", with "+" after an open source.
inline QStringList ragListRows(const QAbstractItemModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data(rag_item::kindRole).toInt() == rag_item::source) {
            rows << index.data().toString() + " | " + index.data(rag_item::countRole).toString() +
                        (index.data(rag_item::expandedRole).toBool() ? " +" : "");
        } else {
            rows << index.data().toString() + " | " + index.data(rag_item::bodyRole).toString();
        }
    }
    return rows;
}

// Clicks the row of the list as a user would, once the list has laid it out.
inline bool clickRagListRow(QListView& list, int row) {
    const QModelIndex index = list.model()->index(row, 0);
    const auto shown = [&] {
        list.scrollTo(index);
        return list.viewport()->rect().contains(list.visualRect(index).center());
    };
    if (!QTest::qWaitFor(shown, 10'000)) {
        return false;
    }
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
    return true;
}
