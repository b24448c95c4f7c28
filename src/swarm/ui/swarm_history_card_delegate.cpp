/*
 * Draws a past vote as a card whose height depends on its text and on whether it is open. Both
 * sizeHint() and paint() go through layoutCard(), which works out all rectangles and wrapped
 * answers, and paint() then just fills them in. A change to spacing or fonts therefore belongs in
 * layoutCard() or CardFonts, where measuring and drawing both pick it up. The delegate keeps no
 * state per card: the open flag and the votes are read from the model on each call.
 */
#include "swarm/ui/swarm_history_card_delegate.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>

#include "swarm/swarm_tally.h"
#include "swarm/ui/swarm_history_model.h"
#include "swarm/ui/swarm_tally_bar.h"
#include "swarm/ui/swarm_theme.h"
#include "swarm/ui/swarm_vote_look.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kHistoryPadding = 14;
constexpr int kCaret = 18;
constexpr int kCaretGap = 8;
constexpr int kLineGap = 4;
constexpr int kTallyGap = 12;
constexpr int kVoteGap = 10;
constexpr int kWordColumn = 72;
constexpr int kReplyLines = 3;
constexpr double kOtherVoteOpacity = 0.38;

// At most `maxLines` lines of the text wrapped to the width, the last cut with an ellipsis when text is left.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    // `maxLines` must be at least 1, since the cut below is tested before a line is added and 0
    // would never match.
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes all the text that is left, not just its own part, so that
        // elidedText() can tell whether an ellipsis is needed. With 3 lines this happens when 2
        // are already stored. simplified() turns line breaks in the rest into spaces, which keeps
        // it on one line.
        if (lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart());
            lines.push_back(QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// One vote of an open card. For a vote without an answer `reply` is empty and `replyBox` stays a
// null rectangle.
struct VoteRowLayout {
    QRect word;
    QRect name;
    QStringList reply;
    QRect replyBox;
};

// Rectangles in the coordinates of the card passed to layoutCard(). `tally` and `votes` are filled
// just for an open card, while `height` is the full card height with the padding at both ends.
struct CardLayout {
    QRect question;
    QRect caret;
    QRect summary;
    QRect when;
    QRect tally;
    std::vector<VoteRowLayout> votes;
    int height = 0;
};

// The fonts for both measuring and drawing, derived from the view item's font. Text measured with
// one font and drawn with another would wrap differently from its rectangle.
struct CardFonts {
    QFont question;
    QFont meta;
    QFont word;
    QFont name;
    QFont reply;

    explicit CardFonts(const QFont& base)
        : question(AppFonts::kDemiBold15.applyTo(base)),
          meta(AppFonts::kRegular12.applyTo(base)),
          word(AppFonts::kSwarmVoteWord.applyTo(base)),
          name(AppFonts::kDemiBold13.applyTo(base)),
          reply(AppFonts::kRegular12.applyTo(base)) {}
};

// Uses the card's left, top and width but not its height, so sizeHint() can pass a height of 0 and
// read the result from `height`. QRect::bottom() is top + height - 1, hence the many `+ 1`.
// Example: for a closed card at top 0 with a 20 pixel question and 15 pixel meta lines, the
// question starts at 14, the summary at 38 and the time at 55, which ends at 70; the height is 70
// + 14 = 84.
CardLayout layoutCard(const CardFonts& fonts, QRect card, const QModelIndex& index, const SwarmResult& result) {
    CardLayout layout;
    const QRect inner = card.adjusted(kHistoryPadding, kHistoryPadding, -kHistoryPadding, -kHistoryPadding);
    const int textWidth = std::max(40, inner.width() - kCaret - kCaretGap);
    const QString question = index.data(Qt::DisplayRole).toString();
    // The very tall rectangle leaves the question's height unlimited, so the bounds show how much
    // all its wrapped lines need.
    const QRect questionBounds =
        QFontMetrics(fonts.question).boundingRect(QRect(0, 0, textWidth, 100'000), Qt::TextWordWrap, question);
    // At least as tall as the arrow, or the summary line could move up into it when the question's
    // font is small.
    layout.question = QRect(inner.left(), inner.top(), textWidth, std::max(questionBounds.height(), kCaret));
    layout.caret = QRect(inner.right() - kCaret + 1, inner.top(), kCaret, kCaret);
    const int metaHeight = QFontMetrics(fonts.meta).height();
    layout.summary = QRect(inner.left(), layout.question.bottom() + 1 + kLineGap, inner.width(), metaHeight);
    layout.when = QRect(inner.left(), layout.summary.bottom() + 1 + 2, inner.width(), metaHeight);
    int bottom = layout.when.bottom() + 1;
    if (index.data(SwarmHistoryModel::ExpandedRole).toBool()) {
        layout.tally = QRect(inner.left(), bottom + kTallyGap, inner.width(), SwarmVoteTallyBar::kHeight);
        bottom = layout.tally.bottom() + 1;
        const int nameLeft = inner.left() + kWordColumn;
        const int nameWidth = std::max(40, inner.right() + 1 - nameLeft);
        const QFontMetrics replyMetrics(fonts.reply);
        for (const SwarmVoteEntry& vote : result.votes) {
            VoteRowLayout row;
            const int top = bottom + kVoteGap;
            // The word's box takes the height of the name's font, so that both texts, centred
            // vertically, share one middle line although their fonts differ.
            row.word = QRect(inner.left(), top, kWordColumn, QFontMetrics(fonts.name).height());
            row.name = QRect(nameLeft, top, nameWidth, QFontMetrics(fonts.name).height());
            bottom = row.name.bottom() + 1;
            if (!vote.fullResponse.isEmpty()) {
                row.reply = wrappedLines(vote.fullResponse, fonts.reply, nameWidth, kReplyLines);
                row.replyBox = QRect(nameLeft, bottom + 2, nameWidth,
                                     static_cast<int>(row.reply.size()) * replyMetrics.lineSpacing());
                bottom = row.replyBox.bottom() + 1;
            }
            layout.votes.push_back(row);
        }
    }
    // In paint() the card lies somewhere down the view, so its top is taken off to turn a position
    // into a height.
    layout.height = bottom + kHistoryPadding - card.top();
    return layout;
}

// Gives null when the index belongs to another model, a proxy included. The size is then empty and
// nothing is painted.
const SwarmHistoryModel* historyModel(const QModelIndex& index) {
    return qobject_cast<const SwarmHistoryModel*>(index.model());
}

}  // namespace

SwarmHistoryCardDelegate::SwarmHistoryCardDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

QSize SwarmHistoryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SwarmHistoryModel* model = historyModel(index);
    if (model == nullptr) {
        return {};
    }
    // The height follows from the width because the text wraps to it. The lower bound of 200 keeps
    // a tiny viewport from giving extremely tall cards.
    const int width = std::max(200, m_view->viewport()->width() - 2);
    const CardLayout layout =
        layoutCard(CardFonts(option.font), QRect(0, 0, width, 0), index, model->resultAt(index.row()));
    return {width, layout.height};
}

void SwarmHistoryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const SwarmHistoryModel* model = historyModel(index);
    if (model == nullptr) {
        return;
    }
    const SwarmResult& result = model->resultAt(index.row());
    const CardFonts fonts(option.font);
    const CardLayout layout = layoutCard(fonts, option.rect, index, result);
    const bool expanded = index.data(SwarmHistoryModel::ExpandedRole).toBool();

    // The painter is shared with the other items of the view, so the pen, font, brush and
    // antialiasing set below must be undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(AppColors::withAlpha(AppColors::kSwarmViolet, expanded ? 0.35 : 0.15), 1));
    painter->setBrush(QColor::fromRgb(AppColors::kSwarmCard));
    // A 1 pixel pen is centred on its path; moving the edge in by half a pixel keeps the border
    // sharp and inside the item.
    painter->drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner14,
                             AppRadii::kCorner14);

    painter->setFont(fonts.question);
    painter->setPen(QColor::fromRgb(AppColors::kWhite));
    // Has to wrap by words in the same font and width as the measurement in layoutCard(), or the
    // question could need more lines than were reserved.
    painter->drawText(layout.question, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      index.data(Qt::DisplayRole).toString());
    glyphIcon(expanded ? app_glyphs::chevronUp() : app_glyphs::chevronDown(),
              AppColors::withAlpha(AppColors::kWhite, 0.6))
        .paint(painter, layout.caret);

    painter->setFont(fonts.meta);
    painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.7));
    painter->drawText(layout.summary, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(SwarmHistoryModel::SummaryRole).toString());
    painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.45));
    painter->drawText(layout.when, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(SwarmHistoryModel::WhenRole).toString());

    if (expanded) {
        const swarm_tally::Tally tally = swarm_tally::tally(result);
        SwarmVoteTallyBar::paint(
            *painter, QRectF(layout.tally),
            {swarm_tally::countOf(tally, QStringLiteral("yes")), swarm_tally::countOf(tally, QStringLiteral("no")),
             swarm_tally::countOf(tally, QStringLiteral("maybe")), swarm_tally::countOf(tally, QStringLiteral("?"))});
        // layoutCard() adds one row per vote in the order of the votes, so the same index fits
        // both lists.
        for (std::size_t i = 0; i < layout.votes.size(); ++i) {
            const SwarmVoteEntry& vote = result.votes[i];
            const VoteRowLayout& row = layout.votes[i];
            painter->setFont(fonts.word);
            painter->setPen(swarm_vote_look::voteColour(vote.voteWord, kOtherVoteOpacity));
            // A long word is cut at 66 of the column's 72 pixels, which leaves a gap before the
            // name.
            painter->drawText(
                row.word, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fonts.word).elidedText(vote.voteWord.toUpper(), Qt::ElideRight, kWordColumn - 6));
            painter->setFont(fonts.name);
            painter->setPen(QColor::fromRgb(AppColors::kWhite));
            painter->drawText(row.name, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(fonts.name).elidedText(vote.memberName, Qt::ElideRight, row.name.width()));
            painter->setFont(fonts.reply);
            painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.55));
            const int lineSpacing = QFontMetrics(fonts.reply).lineSpacing();
            // The answer was already broken into lines by wrappedLines(), so each is drawn on its
            // own without wrapping. With a spacing of 15 the lines start 0, 15 and 30 pixels below
            // the box's top.
            for (int line = 0; line < row.reply.size(); ++line) {
                painter->drawText(QRect(row.replyBox.left(), row.replyBox.top() + line * lineSpacing,
                                        row.replyBox.width(), lineSpacing),
                                  Qt::AlignLeft | Qt::AlignVCenter, row.reply[line]);
            }
        }
    }
    painter->restore();
}

#include "moc_swarm_history_card_delegate.cpp"
