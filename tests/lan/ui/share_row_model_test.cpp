/*
 * Checks that the share row model signals just the rows that changed, and that it passes on ticks
 * and actions only while interactive. Signal spies record what the model emits between two steps;
 * clearing a spy starts a new count.
 */
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "lan/ui/share_row_model.h"

namespace share_row_model_test {

std::vector<ShareRow> rows(const QString& secondSubtitle = "Q4 · 1.0 KB") {
    return {{"a/one", "One", "Q4 · 1.0 KB"}, {"b/two", "Two", secondSubtitle}, {"c/three", "Three", "Q4 · —"}};
}

// The first argument of dataChanged is the top left index, so a signal for a span of rows would
// appear here as its first row.
std::vector<int> changedRows(const QSignalSpy& spy) {
    std::vector<int> found;
    for (const QList<QVariant>& signal : spy) {
        found.push_back(signal[0].toModelIndex().row());
    }
    return found;
}

}  // namespace share_row_model_test

using namespace share_row_model_test;

TEST(ShareRowModel, APollSignalsOnlyTheRowsThatChanged) {
    ShareRowModel model;
    model.setRows(rows());
    model.setChecked({"a/one", "b/two", "c/three"});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // What a poll without news brings: equal rows and ticks, so no signal may follow.
    model.setRows(rows());
    model.setChecked({"a/one", "b/two", "c/three"});
    EXPECT_TRUE(changed.isEmpty());

    model.setRows(rows("Q4 · 2.0 KB"));
    EXPECT_EQ(changedRows(changed), std::vector<int>{1});
    changed.clear();
    // Row 0 keeps its tick while rows 1 and 2 lose theirs, hence one signal for each of the two.
    model.setChecked({"a/one"});
    EXPECT_EQ(changedRows(changed), (std::vector<int>{1, 2}));
    EXPECT_EQ(model.index(1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_TRUE(reset.isEmpty());

    // Other ids in the list mean a reset, not a change of single rows.
    model.setRows({{"b/two", "Two", ""}});
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(ShareRowModel, TicksAndActionsAreReportedOnlyWhileInteractive) {
    ShareRowModel ticks;
    ticks.setRows(rows());
    QSignalSpy toggled(&ticks, &ShareRowModel::toggled);
    EXPECT_TRUE(ticks.setData(ticks.index(2), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled[0][0].toString(), "c/three");
    EXPECT_TRUE(toggled[0][1].toBool());
    // The tick itself comes back only through setChecked.
    EXPECT_EQ(ticks.index(2).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    ticks.setInteractive(false);
    EXPECT_FALSE(ticks.setData(ticks.index(2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ticks.flags(ticks.index(0)), Qt::NoItemFlags);
    EXPECT_EQ(toggled.size(), 1);

    ShareRowModel devices(QStringLiteral("Connect"));
    // With an action text the rows have no check state; the first field is the id that
    // actionTriggered hands out.
    devices.setRows({{"192.0.2.42:17482", "sim-desk", "192.0.2.42:17482"}});
    EXPECT_FALSE(devices.index(0).data(Qt::CheckStateRole).isValid());
    QSignalSpy triggered(&devices, &ShareRowModel::actionTriggered);
    devices.trigger(0);
    // The second trigger falls into the inactive time, so two calls leave one signal.
    devices.setInteractive(false);
    devices.trigger(0);
    ASSERT_EQ(triggered.size(), 1);
    EXPECT_EQ(triggered[0][0].toString(), "192.0.2.42:17482");
}
