/*
 * Places chips by hand, on one line when compact and wrapped otherwise. arrange() both measures
 * and places, so the height promised to the parent layout and the positions set on resize follow
 * the same rules. Clicks on tappable chips are passed on with the chip's action.
 */
#include "ai/ui/chat_stats_row.h"

#include <algorithm>

#include "ai/ui/chat_stat_chip.h"

namespace {

constexpr int kCompactHeight = 30;
constexpr int kCompactGap = 8;
constexpr int kGap = 12;
constexpr int kLineGap = 6;

}  // namespace

ChatStatsRow::ChatStatsRow(const std::vector<ChatStatChip>& chips, bool compact, QWidget* parent)
    : QWidget(parent), m_compact(compact) {
    for (const ChatStatChip& chip : chips) {
        auto* view = new ChatStatChipView(chip, this);
        if (view->tappable()) {
            // The action is copied into the lambda, so the caller's vector need not outlive the
            // constructor.
            connect(view, &QAbstractButton::clicked, this, [this, action = chip.action] { emit tapped(action); });
        }
        m_chips.push_back(view);
    }
    QSizePolicy policy(QSizePolicy::Preferred, m_compact ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(!m_compact);
    setSizePolicy(policy);
}

// Returns the height needed at this width; the chips move only when `apply` is true.
int ChatStatsRow::arrange(int width, bool apply) const {
    if (m_compact) {
        int x = 0;
        for (ChatStatChipView* chip : m_chips) {
            const QSize size = chip->sizeHint();
            if (apply) {
                chip->setGeometry(x, (kCompactHeight - size.height()) / 2, size.width(), size.height());
            }
            x += size.width() + kCompactGap;
        }
        return kCompactHeight;
    }
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (ChatStatChipView* chip : m_chips) {
        const QSize size = chip->sizeHint();
        // The check of x keeps a chip wider than the row from leaving an empty line above it. At
        // width 200, chips 90 wide start at 0 and 102; the third would start at 204 and wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kLineGap;
            lineHeight = 0;
        }
        if (apply) {
            chip->setGeometry(x, y, size.width(), size.height());
        }
        x += size.width() + kGap;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

int ChatStatsRow::heightForWidth(int width) const {
    return arrange(width, false);
}

QSize ChatStatsRow::sizeHint() const {
    int width = 0;
    for (ChatStatChipView* chip : m_chips) {
        // A gap is counted after the last chip too, so the hint is one gap wider than the chips
        // need.
        width += chip->sizeHint().width() + (m_compact ? kCompactGap : kGap);
    }
    return {width, m_compact ? kCompactHeight : heightForWidth(std::max(1, width))};
}

QSize ChatStatsRow::minimumSizeHint() const {
    // A compact row cannot wrap, so it asks for its full width; a wrapping row may be squeezed.
    return m_compact ? sizeHint() : QSize(0, 0);
}

void ChatStatsRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}
