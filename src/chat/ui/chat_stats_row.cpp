/*
 * Keeps one chip view for each statistic and lays the views out, wrapped over lines or on one
 * scrolling line. setChips compares and reuses views by position, then arranges them at once; a
 * resize arranges them again at the new width. arrange serves both measuring and placing, so the
 * height heightForWidth reports matches where the chips end up.
 */
#include "chat/ui/chat_stats_row.h"

#include <algorithm>

#include "chat/ui/chat_stat_chip.h"
#include "widgets/sideways_strip.h"

namespace {

constexpr int kCompactHeight = 30;
constexpr int kCompactGap = 8;
constexpr int kStatGap = 12;
constexpr int kLineGap = 6;

}  // namespace

ChatStatsRow::ChatStatsRow(const std::vector<ChatStatChip>& chips, bool compact, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_holder(this) {
    if (compact) {
        m_strip = new SidewaysStrip(this);
        m_holder = new QWidget;
        m_strip->setContent(m_holder);
        setFixedHeight(kCompactHeight);
    }
    // m_holder must be settled by now, since setChips makes the chips as its children.
    setChips(chips);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChatStatsRow::setChips(const std::vector<ChatStatChip>& chips) {
    bool same = chips.size() == m_chips.size();
    for (std::size_t at = 0; same && at < chips.size(); ++at) {
        same = m_chips[at]->chip() == chips[at];
    }
    if (same) {
        return;
    }
    while (m_chips.size() > chips.size()) {
        // The chip may be reporting the tap that led here.
        m_chips.back()->hide();
        m_chips.back()->deleteLater();
        m_chips.pop_back();
    }
    for (std::size_t at = 0; at < chips.size(); ++at) {
        if (at < m_chips.size()) {
            m_chips[at]->setChip(chips[at]);
            continue;
        }
        auto* view = new ChatStatChipView(chips[at], m_holder);
        // The chip a view shows may change; the tap reports the one it shows then.
        connect(view, &QAbstractButton::clicked, this, [this, view] {
            if (view->tappable()) {
                emit tapped(view->chip().action);
            }
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        view->show();
        m_chips.push_back(view);
    }
    updateGeometry();
    // An unchanged size brings no resize event, so the chips are placed here.
    arrange(width(), true);
}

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
        if (apply) {
            // x ends one gap too far: chips 50 and 40 wide leave it at 106, so the holder is 98
            // wide; without chips it is 0.
            m_holder->resize(std::max(0, x - kCompactGap), kCompactHeight);
            m_strip->setGeometry(0, 0, width, kCompactHeight);
        }
        return kCompactHeight;
    }
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (ChatStatChipView* chip : m_chips) {
        const QSize size = chip->sizeHint();
        // A chip wider than the row stays at the start of its line, as x is 0 there. At width 200,
        // chips 90, 80 and 60 wide and 24 high: the first two go to x 0 and 102, the third would
        // end at 254 and wraps to y 30, giving height 54.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kLineGap;
            lineHeight = 0;
        }
        if (apply) {
            chip->setGeometry(x, y, size.width(), size.height());
        }
        x += size.width() + kStatGap;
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
        width += chip->sizeHint().width() + (m_compact ? kCompactGap : kStatGap);
    }
    return {width, heightForWidth(std::max(1, width))};
}

QSize ChatStatsRow::minimumSizeHint() const {
    return {0, 0};
}

void ChatStatsRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

#include "moc_chat_stats_row.cpp"
