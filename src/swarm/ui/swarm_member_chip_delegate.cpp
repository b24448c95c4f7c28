/*
 * Draws voters as chips inside an item view, using the same functions as the chip widget but
 * without a widget per row. Each call takes the member from the voter list model by row, and a
 * release on the close mark is reported as a signal instead of changing the model here.
 */
#include "swarm/ui/swarm_member_chip_delegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "swarm/ui/swarm_member_chip_painter.h"
#include "swarm/ui/swarm_voter_list_model.h"

namespace {

constexpr int kDelegateMaxWidth = 240;

const SwarmVoterListModel* votersOf(const QModelIndex& index) {
    // Gives null for any other model, including a proxy around the voter list. paint then draws
    // nothing and sizeHint returns an invalid size.
    return qobject_cast<const SwarmVoterListModel*>(index.model());
}

}  // namespace

void SwarmMemberChipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (const auto* voters = votersOf(index)) {
        swarm_member_chip::paint(*painter, option.rect, voters->member(index.row()), option.font,
                                 (option.state & QStyle::State_MouseOver) != 0);
    }
}

QSize SwarmMemberChipDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* voters = votersOf(index);
    if (voters == nullptr) {
        return {};
    }
    return swarm_member_chip::size(voters->member(index.row()), option.font, kDelegateMaxWidth);
}

bool SwarmMemberChipDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    // The cast is valid because the event type was checked above.
    const auto* click = static_cast<QMouseEvent*>(event);
    if (click->button() != Qt::LeftButton ||
        !swarm_member_chip::closeMark(option.rect).contains(click->position().toPoint())) {
        return false;
    }
    // The row is the one at the time of the click, so a receiver should use it before the list
    // changes.
    emit removeRequested(index.row());
    return true;
}

#include "moc_swarm_member_chip_delegate.cpp"
