/*
 * Joins the model, the delegate and a timer: setRows() updates the model first, then asks it
 * whether a ring without a known end is left, and starts or stops the timer by the answer.
 */
#include "models/ui/model_list_view.h"

#include "models/ui/model_list_delegate.h"
#include "models/ui/model_list_model.h"
#include "widgets/card_list_view.h"

ModelListView::ModelListView(QWidget* parent)
    : QListView(parent), m_model(new ModelListModel(this)), m_delegate(new ModelListDelegate(this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUpCardListView(*this);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setAccessibleName(QStringLiteral("Models"));
    openRowsFromKeys(*this, [this](const QModelIndex& index) { emit tapped(index.row()); });
    setCursor(Qt::PointingHandCursor);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit tapped(index.row()); });
    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // 15 ticks of 24 degrees make a full turn in 0.6 s.
        m_angle = (m_angle + 24) % 360;
        m_delegate->setSpinnerAngle(m_angle);
        viewport()->update();
    });
}

void ModelListView::setRows(std::vector<models_page::ModelRow> rows) {
    m_model->setRows(std::move(rows));
    if (m_model->anyIndeterminate()) {
        // start() on a running timer would begin its interval anew and delay the next tick.
        if (!m_turn.isActive()) {
            m_turn.start();
        }
    } else {
        m_turn.stop();
    }
}

#include "moc_model_list_view.cpp"
