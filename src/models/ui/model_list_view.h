#pragma once

#include <vector>

#include <QListView>
#include <QTimer>

#include "models/models_page_rules.h"

class ModelListDelegate;
class ModelListModel;

// The models page's scrolling list: one card per catalog entry; a click anywhere on a card reports its row. While a
// row's job has no known progress its ring turns.
class ModelListView : public QListView {
    Q_OBJECT

public:
    explicit ModelListView(QWidget* parent = nullptr);

    void setRows(std::vector<models_page::ModelRow> rows);

signals:
    void tapped(int row);

private:
    ModelListModel* m_model;
    ModelListDelegate* m_delegate;
    QTimer m_turn;
    int m_angle = 0;
};
