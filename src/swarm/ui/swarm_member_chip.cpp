/*
 * Shows one voter as a standalone widget and leaves both measuring and drawing to the
 * swarm_member_chip functions. The mouse handlers and the painting work from the same widget
 * rectangle, so the area that reacts is the one derived for the close mark. Moving the pointer
 * over that mark lights it, and a left release there runs the remove callback.
 */
#include "swarm/ui/swarm_member_chip.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>

#include "swarm/swarm_live_vote.h"
#include "swarm/ui/swarm_member_chip_painter.h"

namespace {

constexpr int kMaxWidth = 240;

}  // namespace

SwarmMemberChip::SwarmMemberChip(SwarmMember member, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_member(std::move(member)), m_onRemove(std::move(onRemove)) {
    setObjectName("swarmMemberChip");
    setAccessibleName(swarm_live::shownVoterName(m_member));
    // Without tracking, move events arrive just while a button is held, and the mark would not
    // light on hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect SwarmMemberChip::closeMark() const {
    return swarm_member_chip::closeMark(rect());
}

QSize SwarmMemberChip::sizeHint() const {
    return swarm_member_chip::size(m_member, font(), kMaxWidth);
}

void SwarmMemberChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    swarm_member_chip::paint(painter, rect(), m_member, font(), m_closeLit);
}

void SwarmMemberChip::mouseMoveEvent(QMouseEvent* event) {
    const bool lit = closeMark().contains(event->position().toPoint());
    // Repaints and changes the cursor when the pointer crosses the mark's edge, not on each move.
    if (lit != m_closeLit) {
        m_closeLit = lit;
        setCursor(lit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void SwarmMemberChip::mouseReleaseEvent(QMouseEvent* event) {
    // The release position decides; where the press began is not looked at. An empty callback is
    // skipped.
    if (event->button() == Qt::LeftButton && closeMark().contains(event->position().toPoint()) && m_onRemove) {
        m_onRemove();
    }
}

void SwarmMemberChip::leaveEvent(QEvent*) {
    m_closeLit = false;
    update();
}

#include "moc_swarm_member_chip.cpp"
