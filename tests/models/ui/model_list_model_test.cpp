/*
 * Checks what the model list tells its views when setRows hands it a new list: changed rows one by
 * one if the length stays the same, a reset if it differs. It also checks when the list says that
 * a row needs a turning ring.
 */
#include "models/ui/model_list_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace model_list_model_test {

using models_page::ModelRow;

// Rows differ in status alone, so a test decides exactly which of them change. The text is read as
// UTF-8 because of the "…" in one status.
std::vector<ModelRow> rows(std::initializer_list<const char*> statuses) {
    std::vector<ModelRow> made;
    for (const char* status : statuses) {
        ModelRow row;
        row.title = QStringLiteral("Model");
        row.status = QString::fromUtf8(status);
        made.push_back(row);
    }
    return made;
}

TEST(ModelListModel, ANewListOfTheSameLengthSignalsOnlyTheRowsThatChanged) {
    ModelListModel model;
    model.setRows(rows({"a", "b", "c"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setRows(rows({"a", "Downloading 2 of 6…", "c"}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(model.index(1, 0).data(ModelListModel::StatusRole).toString(), "Downloading 2 of 6…");

    model.setRows(rows({"a", "Downloading 2 of 6…", "c"}));
    EXPECT_EQ(changed.count(), 1) << "a poll that changes nothing repaints nothing";
    EXPECT_EQ(reset.count(), 0);

    // Going from three rows to one cannot be told as changed rows, so the model resets.
    model.setRows(rows({"a"}));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(ModelListModel, OnlyAnActiveRowWithoutProgressTurnsItsRing) {
    ModelListModel model;
    std::vector<ModelRow> shown = rows({"a", "b"});
    model.setRows(shown);
    EXPECT_FALSE(model.anyIndeterminate());
    shown[1].active = true;
    shown[1].progress = 0.3;
    model.setRows(shown);
    EXPECT_FALSE(model.anyIndeterminate());
    // An unset progress means unknown, which is not the same as 0.
    shown[1].progress.reset();
    model.setRows(shown);
    EXPECT_TRUE(model.anyIndeterminate());
}

}  // namespace model_list_model_test
