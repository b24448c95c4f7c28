/*
 * Joins the tile model and its delegate into one list and drives the busy arcs. setTiles hands the
 * rows to the model, then starts or stops the single timer; each tick passes a new angle to the
 * delegate and repaints the viewport, so busy tiles turn in step.
 */
#include "chat/ui/chat_tile_list.h"

#include "chat/ui/chat_tile_delegate.h"
#include "chat/ui/chat_tile_model.h"
#include "widgets/card_list_view.h"

ChatTileList::ChatTileList(QWidget* parent)
    : QListView(parent), m_model(new ChatTileModel(this)), m_delegate(new ChatTileDelegate(this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUpCardListView(*this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Chats"));
    openRowsFromKeys(*this, [this](const QModelIndex& index) { emit tapped(index.row()); });
    setUniformItemSizes(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit tapped(index.row()); });

    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // 24 degrees every 40 ms makes 15 steps, a full turn in about 600 ms.
        m_angle = (m_angle + 24) % 360;
        m_delegate->setSpinnerAngle(m_angle);
        viewport()->update();
    });
}

void ChatTileList::setTiles(std::vector<chat_folder::ChatTile> tiles) {
    const int rowsBefore = m_model->rowCount();
    m_model->setTiles(std::move(tiles));
    // The height hint is the row count times kRowHeight, so it changes just when the count does.
    if (m_model->rowCount() != rowsBefore) {
        updateGeometry();
    }
    if (m_model->anyBusy()) {
        // Starting a running timer would restart its interval, and frequent updates could hold the
        // arc still.
        if (!m_turn.isActive()) {
            m_turn.start();
        }
    } else {
        m_turn.stop();
    }
}

QSize ChatTileList::sizeHint() const {
    return {QListView::sizeHint().width(), m_model->rowCount() * ChatTileDelegate::kRowHeight};
}

QSize ChatTileList::minimumSizeHint() const {
    return sizeHint();
}

#include "moc_chat_tile_list.cpp"
