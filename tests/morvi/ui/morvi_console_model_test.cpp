// The console's model: lines dropped at the top and added at the bottom are signalled as such rows, so the list
// keeps its place and follows the newest line.

#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "morvi/ui/morvi_console_model.h"

namespace {

// Feeds the model one list, then a second, and checks that the change arrives as row removals and
// insertions instead of a reset. This helper reads the rows back through rowCount() and data(), as
// a view would, so the final text is checked along with the signals. Each case gets a fresh model.
std::vector<std::string> shown(const MorviConsoleModel& model) {
    std::vector<std::string> lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        lines.push_back(model.data(model.index(row)).toString().toStdString());
    }
    return lines;
}

TEST(MorviConsoleModel, ANewListIsSignalledAsRowsRemovedAtTheTopAndInsertedAtTheBottom) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        Lines before;
        Lines after;
        int removed;
        int inserted;
    } cases[] = {
        {"first lines", {}, {"a", "b"}, 0, 2},
        {"one more", {"a", "b"}, {"a", "b", "c"}, 0, 1},
        {"full: the oldest goes", {"a", "b", "c"}, {"b", "c", "d"}, 1, 1},
        {"two in one step", {"a", "b", "c"}, {"c", "d", "e"}, 2, 2},
        {"repeated texts", {"x", "x", "y"}, {"x", "y", "x"}, 1, 1},
        {"cleared", {"a", "b"}, {}, 2, 0},
        {"unchanged", {"a", "b"}, {"a", "b"}, 0, 0},
        {"replaced", {"a", "b"}, {"c"}, 2, 1},
    };
    // In "repeated texts" the old tail x, y is the new head, so one row goes and one comes
    // although all the texts look familiar. "replaced" shares nothing, so both old rows go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MorviConsoleModel model;
        model.setLines(c.before);
        // The spies are attached after the first setLines(), so they count only the step from
        // before to after.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setLines(c.after);
        EXPECT_EQ(shown(model), c.after);
        EXPECT_EQ(reset.count(), 0);
        int removedRows = 0;
        for (const auto& signal : removed) {
            // The signal carries the parent, first and last row, both ends included: rows 0 to 1
            // count as 1 - 0 + 1 = 2.
            removedRows += signal[2].toInt() - signal[1].toInt() + 1;
            EXPECT_EQ(signal[1].toInt(), 0);
        }
        int insertedRows = 0;
        for (const auto& signal : inserted) {
            insertedRows += signal[2].toInt() - signal[1].toInt() + 1;
        }
        EXPECT_EQ(removedRows, c.removed);
        EXPECT_EQ(insertedRows, c.inserted);
    }
}

}  // namespace
