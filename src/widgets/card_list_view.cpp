/*
 * Configures list views whose rows are painted as cards and gives them keyboard opening and a
 * focus ring. Enter and Return arrive through the view's activated signal and Space through an
 * event filter; both end in the same open callback.
 */
#include "widgets/card_list_view.h"

#include <utility>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>

#include "widgets/app_theme.h"
#include "widgets/focus_ring.h"

namespace {

// Space opens the current row; Enter and Return come as the view's activated signal.
class SpaceOpensRow : public QObject {
public:
    // The view is this filter's parent, so the reference to it stays valid for as long as the
    // filter lives.
    SpaceOpensRow(QAbstractItemView& view, std::function<void(const QModelIndex&)> open)
        : QObject(&view), m_view(view), m_open(std::move(open)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() != Qt::Key_Space || key.modifiers() != Qt::NoModifier || !m_view.currentIndex().isValid()) {
            return false;
        }
        // A held Space opens the row once; its repeats are still swallowed here so that the view
        // doesn't handle them.
        if (!key.isAutoRepeat()) {
            m_open(m_view.currentIndex());
        }
        return true;
    }

private:
    QAbstractItemView& m_view;
    std::function<void(const QModelIndex&)> m_open;
};

}  // namespace

void setUpCardListView(QListView& view) {
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setMouseTracking(true);
    view.viewport()->setAutoFillBackground(false);
    view.setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void openRowsFromKeys(QAbstractItemView& view, std::function<void(const QModelIndex&)> open) {
    view.setFocusPolicy(Qt::StrongFocus);
    view.setProperty(FocusRing::kDrawsOwnFocus, true);
    view.installEventFilter(new SpaceOpensRow(view, open));
    // A double click activates a row too; the pointer's taps come through the view's clicks.
    QObject::connect(&view, &QAbstractItemView::activated, &view, [open](const QModelIndex& index) {
        // During a double click the button is still down, so this test leaves out activations that
        // come from the pointer.
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            open(index);
        }
    });
}

void paintKeyboardFocus(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& card, double radius) {
    if (!(option.state & QStyle::State_HasFocus)) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(AppTheme::scheme().primary, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 px pen is centred on its path, so insetting by 1 keeps the stroke inside: on a card
    // 100 wide the path runs from 1 to 99 and the ink from 0 to 100.
    painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}
