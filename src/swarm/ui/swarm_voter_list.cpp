/*
 * Shows the chips in a wrapping list view whose height is fixed to its content. linesHeight()
 * repeats the view's flow with the delegate's sizes, and fitHeight() applies the result after a
 * model reset and after a change of width. The wrapping there has to match the view's, because
 * with both scroll bars off a chip below the edge would be cut off.
 */
#include "swarm/ui/swarm_voter_list.h"

#include <algorithm>

#include <QResizeEvent>

#include "swarm/ui/swarm_member_chip_delegate.h"
#include "swarm/ui/swarm_voter_list_model.h"

namespace {

constexpr int kVoterGap = 6;

}  // namespace

SwarmVoterList::SwarmVoterList(SwarmVoterListModel* model, QWidget* parent)
    : QListView(parent), m_delegate(new SwarmMemberChipDelegate(this)) {
    setObjectName("swarmVoterList");
    setModel(model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(kVoterGap);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // Mouse moves then arrive without a button held down, so hovering can be followed.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_delegate, &SwarmMemberChipDelegate::removeRequested, this, &SwarmVoterList::removeRequested);
    // A reset is the one change SwarmVoterListModel reports; a model that inserts or removes
    // single rows would need those signals connected too.
    connect(model, &QAbstractItemModel::modelReset, this, &SwarmVoterList::fitHeight);
    fitHeight();
}

QSize SwarmVoterList::sizeHint() const {
    return {QListView::sizeHint().width(), linesHeight(width())};
}

void SwarmVoterList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // fitHeight() changes the height and so causes another resize at the same width, which needs
    // no new measuring.
    if (event->size().width() != event->oldSize().width()) {
        fitHeight();
    }
}

int SwarmVoterList::linesHeight(int width) const {
    const QAbstractItemModel* voters = model();
    if (voters == nullptr || voters->rowCount() == 0) {
        return 0;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The list's own flow: every item has `spacing` around it, so items and lines are two spacings apart and one
    // from the edges; a line wraps when the next item passes the right edge.
    const int gap = spacing();
    int x = gap;
    int lineHeight = 0;
    int height = gap;
    for (int row = 0; row < voters->rowCount(); ++row) {
        const QSize chip = m_delegate->sizeHint(option, voters->index(row, 0));
        // The first chip of a line never wraps, however wide it is, so no line is left empty. With
        // a gap of 6, a width of 300 and three chips of 130 × 32, x goes 6, 148, 290; the third
        // chip wraps, height becomes 6 + 32 + 12 = 50, and the result is 50 + 32 + 6 = 88.
        if (x > gap && x + chip.width() + gap > width) {
            height += lineHeight + 2 * gap;
            x = gap;
            lineHeight = 0;
        }
        x += chip.width() + 2 * gap;
        lineHeight = std::max(lineHeight, chip.height());
    }
    return height + lineHeight + gap;
}

void SwarmVoterList::fitHeight() {
    setFixedHeight(linesHeight(width()));
}

#include "moc_swarm_voter_list.cpp"
