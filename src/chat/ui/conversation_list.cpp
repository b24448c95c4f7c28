/*
 * Shows a conversation as stacked row widgets, made just for the turns near the view; other turns
 * count with an estimated height. m_heights and m_tops hold one entry per row, and m_widgets maps
 * a row to its widget. A model change or a resize updates the heights, which restacks the tops and
 * the scroll range; place then moves the bar and fills the view. The position kept is either the
 * end (m_followEnd) or a top row with an offset into it. m_placing marks the list's own bar moves,
 * so that they are not taken for the user's.
 */
#include "chat/ui/conversation_list.h"

#include <algorithm>

#include <QEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "chat/ui/conversation_turns_model.h"

namespace {

constexpr int kListSide = 16;
constexpr int kTopPad = 12;
// Made rows change heights and so the place they belong at; a few rounds settle it.
constexpr int kPlaceRounds = 4;

}  // namespace

ConversationList::ConversationList(ConversationTurnsModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(model) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        QScopedValueRollback placing(m_placing, true);
        for (auto& [row, widget] : m_widgets) {
            delete widget;
        }
        // relayoutAll looks rows up in m_widgets, so the deleted widgets must be gone from it
        // first.
        m_widgets.clear();
        relayoutAll();
        m_followEnd = true;
        place();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        QScopedValueRollback placing(m_placing, true);
        // Both arrays take the new row count before anything indexes them by row.
        m_heights.resize(static_cast<std::size_t>(m_model->rowCount()), 0);
        m_tops.resize(m_heights.size(), 0);
        for (int row = first; row <= last; ++row) {
            m_heights[static_cast<std::size_t>(row)] = estimate(row);
        }
        restackFrom(first);
        place();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        QScopedValueRollback placing(m_placing, true);
        for (int row = first.row(); row <= last.row(); ++row) {
            refreshRow(row);
        }
        place();
    });
    // Runs after the scroll area's own handler, which fills the view at the new value.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_placing) {
            noteUserScroll();
        }
    });
    QScopedValueRollback placing(m_placing, true);
    relayoutAll();
    fill();
}

void ConversationList::setGeneratingLabel(const QString& label) {
    if (label == m_generatingLabel) {
        return;
    }
    m_generatingLabel = label;
    const int last = m_model->rowCount() - 1;
    if (last >= 0 && m_model->turn(last).generating) {
        QScopedValueRollback placing(m_placing, true);
        refreshRow(last);
        place();
    }
}

void ConversationList::setThreadLane(bool threadLane) {
    if (threadLane == m_threadLane) {
        return;
    }
    m_threadLane = threadLane;
    QScopedValueRollback placing(m_placing, true);
    // A refresh can move the bar; m_placing keeps that from running fill, which could erase from
    // m_widgets during this loop.
    for (const auto& [row, widget] : m_widgets) {
        refreshRow(row);
    }
    place();
}

ConversationTurnRow::Input ConversationList::inputOf(int row) const {
    // Carries pointers to what the model returns, so it is built anew for each make or refresh.
    return {row, &m_model->turn(row), &m_model->hits(row), &m_model->reactions(row), m_generatingLabel, m_threadLane};
}

ConversationTurnRow* ConversationList::rowWidget(int row) const {
    const auto it = m_widgets.find(row);
    return it == m_widgets.end() ? nullptr : it->second;
}

int ConversationList::rowWidth() const {
    // At least 1, as a view narrower than its two side margins would give a negative width.
    return std::max(1, viewport()->width() - 2 * kListSide);
}

int ConversationList::estimate(int row) const {
    // Lines of the longer text at about seven pixels a character in three quarters of the width.
    const ConversationTurnView& view = m_model->turn(row);
    const int perLine = std::max(1, rowWidth() * 3 / 4 / 7);
    const auto lines = [perLine](const QString& text) {
        return text.isEmpty() ? 0 : 1 + static_cast<int>(text.size()) / perLine;
    };
    const int user = view.userText.isEmpty() ? 0 : 20 * lines(view.userText) + 28;
    const int reply = view.showReply || view.generating ? 20 * std::max(1, lines(view.replyText)) + 20 : 0;
    // With rows 700 wide, perLine is 75: a user text of 100 characters takes 2 lines and 68 px, a
    // reply of 300 takes 5 lines and 120 px, and the row comes to 200. A reply still empty while
    // generating counts as one line.
    return user + reply + (view.hasReactions ? 26 : 0) + (view.hasHits ? 48 : 0) + 12;
}

void ConversationList::restackFrom(int row) {
    int top =
        row > 0 ? m_tops[static_cast<std::size_t>(row - 1)] + m_heights[static_cast<std::size_t>(row - 1)] : kTopPad;
    // Each top is the previous top plus its height: heights 100, 50 and 80 give tops 12, 112 and
    // 162. With row equal to the row count no top changes, but the scroll range still follows the
    // last height.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, row)); i < m_heights.size(); ++i) {
        m_tops[i] = top;
        top += m_heights[i];
    }
    updateScrollRange();
}

void ConversationList::setHeight(int row, int height) {
    if (m_heights[static_cast<std::size_t>(row)] == height) {
        return;
    }
    m_heights[static_cast<std::size_t>(row)] = height;
    restackFrom(row + 1);
}

void ConversationList::relayoutAll() {
    const int count = m_model->rowCount();
    m_heights.assign(static_cast<std::size_t>(count), 0);
    m_tops.assign(static_cast<std::size_t>(count), 0);
    for (int row = 0; row < count; ++row) {
        const auto it = m_widgets.find(row);
        m_heights[static_cast<std::size_t>(row)] =
            it != m_widgets.end() ? it->second->heightForWidth(rowWidth()) : estimate(row);
    }
    restackFrom(0);
}

void ConversationList::resized(QSize oldSize) {
    if (viewport()->width() == oldSize.width() || m_heights.empty()) {
        updateScrollRange();
        place();
        return;
    }
    // Heights depend on the width: rows out of view are dropped rather than laid out again, and made again when
    // they come into view.
    const int scroll = verticalScrollBar()->value();
    const int bottom = scroll + oldSize.height();
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        const std::size_t row = static_cast<std::size_t>(it->first);
        // The tops, heights and old view size still describe the layout before the resize;
        // relayoutAll replaces them below.
        if (m_tops[row] + m_heights[row] < scroll || m_tops[row] > bottom) {
            it->second->hide();
            it->second->deleteLater();
            it = m_widgets.erase(it);
        } else {
            ++it;
        }
    }
    // The user's top row keeps the same share of it above the view.
    const int oldTopHeight = std::max(1, m_heights[static_cast<std::size_t>(m_topRow)]);
    relayoutAll();
    // An offset of 50 into a row 200 high becomes 75 when the row grows to 300. The product is
    // taken in 64 bits so that it cannot overflow an int.
    m_topOffset = static_cast<int>(static_cast<qint64>(m_topOffset) * m_heights[static_cast<std::size_t>(m_topRow)] /
                                   oldTopHeight);
    place();
}

void ConversationList::updateScrollRange() {
    const int total = m_heights.empty() ? 0 : m_tops.back() + m_heights.back() + kTopPad;
    verticalScrollBar()->setPageStep(viewport()->height());
    // Content 254 high in a view of 200 scrolls from 0 to 54; shorter content gives an empty
    // range. A shrinking range can move the bar's value, so callers need m_placing set.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
}

int ConversationList::rowAt(int y) const {
    // Finds the last row whose top is at or above y: with tops 12, 112 and 162, y 120 gives row 1.
    // A y in the top padding gives row 0, and so does an empty list, which callers must rule out
    // first.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return std::max(0, static_cast<int>(it - m_tops.begin()) - 1);
}

void ConversationList::refreshRow(int row) {
    if (ConversationTurnRow* widget = rowWidget(row)) {
        widget->setInput(inputOf(row));
        setHeight(row, widget->heightForWidth(rowWidth()));
    } else if (row < static_cast<int>(m_heights.size())) {
        setHeight(row, estimate(row));
    }
}

ConversationTurnRow* ConversationList::makeRow(int row) {
    if (ConversationTurnRow* widget = rowWidget(row)) {
        return widget;
    }
    auto* widget = new ConversationTurnRow(inputOf(row), viewport());
    connect(widget, &ConversationTurnRow::panelToggleRequested, this, &ConversationList::panelToggleRequested);
    connect(widget, &ConversationTurnRow::panelFullViewRequested, this, &ConversationList::panelFullViewRequested);
    connect(widget, &ConversationTurnRow::copyWholeReplyRequested, this, &ConversationList::copyWholeReplyRequested);
    m_widgets.emplace(row, widget);
    // The measured height replaces the estimate and restacks the rows below, so callers must read
    // m_tops again after this.
    setHeight(row, widget->heightForWidth(rowWidth()));
    return widget;
}

void ConversationList::makeEndRows() {
    // Walks up from the last row until measured heights cover the view, so that the bar's maximum
    // no longer rests on estimates there. In a view of 200, last rows of 80, 50 and 100 bring the
    // sum to 92, 142 and 242, so three rows are made.
    int covered = kTopPad;
    for (int row = static_cast<int>(m_heights.size()) - 1; row >= 0 && covered < viewport()->height(); --row) {
        makeRow(row);
        covered += m_heights[static_cast<std::size_t>(row)];
    }
}

void ConversationList::fill() {
    if (m_heights.empty()) {
        return;
    }
    // Made rows may grow past their estimate and pull more rows into view; the tops follow each one made.
    const int first = rowAt(verticalScrollBar()->value());
    for (int row = first; row < static_cast<int>(m_heights.size()); ++row) {
        // The bar is read again for each row, as making one can change the range and with it the
        // value.
        if (m_tops[static_cast<std::size_t>(row)] - verticalScrollBar()->value() > viewport()->height()) {
            break;
        }
        makeRow(row);
    }
    const int scroll = verticalScrollBar()->value();
    const int bottom = scroll + viewport()->height();
    // Rows more than two screens away are dropped and made again when they come back.
    const int keep = 2 * viewport()->height();
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        const auto [row, widget] = *it;
        const int top = m_tops[static_cast<std::size_t>(row)];
        const int height = m_heights[static_cast<std::size_t>(row)];
        if (top + height < scroll - keep || top > bottom + keep) {
            // deleteLater waits for the event loop, so the row is hidden at once.
            widget->hide();
            widget->deleteLater();
            it = m_widgets.erase(it);
            continue;
        }
        const bool inView = top + height >= scroll && top <= bottom;
        if (inView) {
            widget->setGeometry(kListSide, top - scroll, rowWidth(), height);
            widget->show();
        } else {
            widget->hide();
        }
        ++it;
    }
}

void ConversationList::place() {
    QScrollBar* bar = verticalScrollBar();
    if (m_heights.empty()) {
        bar->setValue(0);
        return;
    }
    m_topRow = std::min(m_topRow, static_cast<int>(m_heights.size()) - 1);
    for (int round = 0; round < kPlaceRounds; ++round) {
        if (m_followEnd) {
            makeEndRows();
        }
        const int target = m_followEnd ? bar->maximum() : m_tops[static_cast<std::size_t>(m_topRow)] + m_topOffset;
        bar->setValue(target);
        // With m_placing set, moving the bar does not fill the view by itself.
        fill();
        const int settled = m_followEnd ? bar->maximum() : m_tops[static_cast<std::size_t>(m_topRow)] + m_topOffset;
        // Filling may have changed heights and so moved the target; another round runs if the bar
        // is no longer on it. The clamp matters near the end, where the top row's place can lie
        // past the maximum and the bar could never reach it.
        if (bar->value() == std::clamp(settled, bar->minimum(), bar->maximum())) {
            break;
        }
    }
}

void ConversationList::noteUserScroll() {
    QScrollBar* bar = verticalScrollBar();
    // Reaching the bottom turns following on and scrolling up turns it off. Content that fits the
    // view has a maximum of 0 and so counts as at the end.
    m_followEnd = m_heights.empty() || bar->value() >= bar->maximum();
    if (!m_heights.empty()) {
        m_topRow = rowAt(bar->value());
        // With tops 12, 112 and 162, a value of 120 is kept as row 1 and offset 8; in the top
        // padding the offset is negative.
        m_topOffset = bar->value() - m_tops[static_cast<std::size_t>(m_topRow)];
    }
}

void ConversationList::scrollToEnd() {
    QScopedValueRollback placing(m_placing, true);
    m_followEnd = true;
    place();
}

void ConversationList::followEnd() {
    // Unlike scrollToEnd, this leaves m_followEnd as it is: a user who has scrolled up keeps their
    // top row.
    QScopedValueRollback placing(m_placing, true);
    place();
}

void ConversationList::scrollContentsBy(int, int) {
    // While the list moves the bar itself, it places the rows when it is done.
    if (!m_placing) {
        QScopedValueRollback placing(m_placing, true);
        // fill sets each visible row's position from the bar's value, so the scroll distances are
        // not needed.
        fill();
    }
}

bool ConversationList::viewportEvent(QEvent* event) {
    // The rows are placed before the base class gets the event, and each guard ends with its
    // branch.
    if (event->type() == QEvent::Resize) {
        QScopedValueRollback placing(m_placing, true);
        resized(static_cast<QResizeEvent*>(event)->oldSize());
    } else if (event->type() == QEvent::LayoutRequest) {
        QScopedValueRollback placing(m_placing, true);
        place();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_conversation_list.cpp"
