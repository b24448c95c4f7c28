/*
 * Turns four vote counts into a strip of equal cells. bucketsOf() fixes the order and the names,
 * and both labels() and paint() go through it, so a text and its cell share an index. The drawing
 * is static and takes its counts as an argument; the widget only stores the counts and passes them
 * on from paintEvent().
 */
#include "swarm/ui/swarm_tally_bar.h"

#include <QPainter>

#include "swarm/swarm_tally.h"
#include "swarm/ui/swarm_theme.h"
#include "swarm/ui/swarm_vote_look.h"

namespace {

constexpr int kBucketGap = 8;
constexpr double kIdkOpacity = 0.38;

struct Bucket {
    const char* label;
    const char* word;  // its colour's vote word
    int count;
};

std::array<Bucket, 4> bucketsOf(SwarmTallyCounts counts) {
    return {{{"YES", "yes", counts.yes},
             {"NO", "no", counts.no},
             {"MAYBE", "maybe", counts.maybe},
             {"IDK", "", counts.idk}}};
}

int totalOf(SwarmTallyCounts counts) {
    return counts.yes + counts.no + counts.maybe + counts.idk;
}

}  // namespace

SwarmVoteTallyBar::SwarmVoteTallyBar(SwarmTallyCounts counts, QWidget* parent) : QWidget(parent), m_counts(counts) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The size does not depend on the counts, so a repaint is enough and the layout is left alone.
void SwarmVoteTallyBar::setCounts(SwarmTallyCounts counts) {
    if (counts == m_counts) {
        return;
    }
    m_counts = counts;
    update();
}

std::array<QString, 4> SwarmVoteTallyBar::labels(SwarmTallyCounts counts) {
    const int total = totalOf(counts);
    std::array<QString, 4> texts;
    const auto buckets = bucketsOf(counts);
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        // The last percent sign has no digit after it, so arg() leaves it in the text as it is.
        texts[i] = QStringLiteral("%1 %2%")
                       .arg(QLatin1String(buckets[i].label))
                       .arg(swarm_tally::percent(buckets[i].count, total));
    }
    return texts;
}

void SwarmVoteTallyBar::paint(QPainter& painter, const QRectF& box, SwarmTallyCounts counts) {
    const auto buckets = bucketsOf(counts);
    const auto texts = labels(counts);
    // Three gaps lie between four cells: a box 320 wide gives (320 - 24) / 4 = 74 each, starting
    // at 0, 82, 164 and 246 from its left.
    const double width = (box.width() - kBucketGap * (buckets.size() - 1)) / buckets.size();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Both fonts are derived from the caller's font before the loop, because the loop changes the
    // painter's font.
    const QFont countFont = AppFonts::kBold22.applyTo(painter.font());
    const QFont labelFont = AppFonts::kSwarmTallyLabel.applyTo(painter.font());
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const QRectF cell(box.left() + i * (width + kBucketGap), box.top(), width, box.height());
        const QColor colour = swarm_vote_look::voteColour(QLatin1String(buckets[i].word), kIdkOpacity);
        QColor fill = colour;
        // setAlphaF() replaces the alpha, so the IDK cell gets the same faint fill and edge as the
        // others, while its count keeps kIdkOpacity.
        fill.setAlphaF(0.10);
        QColor edge = colour;
        edge.setAlphaF(0.30);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner10, AppRadii::kCorner10);
        // In a cell 64 high the count gets 35.2 from y = 6 and ends at 41.2; the label gets the
        // 16.8 left above the bottom margin of 6.
        const QRectF upper(cell.left(), cell.top() + 6, cell.width(), cell.height() * 0.55);
        const QRectF lower(cell.left() + 2, upper.bottom(), cell.width() - 4, cell.bottom() - upper.bottom() - 6);
        painter.setPen(colour);
        painter.setFont(countFont);
        painter.drawText(upper, Qt::AlignCenter, QString::number(buckets[i].count));
        painter.setPen(AppColors::withAlpha(AppColors::kWhite, 0.7));
        painter.setFont(labelFont);
        painter.drawText(lower, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(texts[i], Qt::ElideRight, qRound(lower.width())));
    }
    painter.restore();
}

QSize SwarmVoteTallyBar::sizeHint() const {
    return {320, kHeight};
}

QSize SwarmVoteTallyBar::minimumSizeHint() const {
    return {160, kHeight};
}

void SwarmVoteTallyBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_counts);
}

#include "moc_swarm_tally_bar.cpp"
