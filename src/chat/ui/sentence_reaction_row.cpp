/*
 * Lays out small fixed-size image labels in lines, without a Qt layout. The constructor makes the
 * labels from the JSON, and resizeEvent places them whenever the width changes. The size methods
 * and resizeEvent share perLine, so the height reported for a width matches the lines that are
 * then placed.
 */
#include "chat/ui/sentence_reaction_row.h"

#include <algorithm>

#include <QLabel>
#include <QPixmap>
#include <QTextDocument>

#include "app/packaged_assets.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/sentence_reactions.h"

namespace {

constexpr int kSide = 22;
constexpr int kGap = 4;
constexpr int kLeft = 8;
constexpr int kTopBottom = 4;

}  // namespace

SentenceReactionRow::SentenceReactionRow(const KessalJson& reactions, QWidget* parent) : QWidget(parent) {
    if (reactions.is_array()) {
        // A file may hold more reactions than a reply gets: the first ones show.
        const std::size_t shown = std::min(reactions.size(), static_cast<std::size_t>(kMaxReactionsPerReply));
        for (std::size_t index = 0; index < shown; ++index) {
            const KessalJson& reaction = reactions[index];
            auto* item = new QLabel(this);
            item->setFixedSize(kSide, kSide);
            const QString file = json_member::textAt(reaction, "emoji_file").value_or(QString());
            const QPixmap image = file.isEmpty() ? QPixmap() : QPixmap(packaged_assets::path("assets/emoji/" + file));
            // The label is kept even without an image, so the later items hold their places and
            // the tooltip still works.
            if (!image.isNull()) {
                item->setPixmap(image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
            // The sentence comes from the reply: shown as plain text.
            const QString sentence = shown_text::label(json_member::textAt(reaction, "sentence").value_or(QString()));
            if (!sentence.isEmpty()) {
                // A tooltip has no text format to set and Qt would guess at markup, so the
                // sentence is escaped into rich text, which also lets long sentences wrap.
                item->setToolTip(Qt::convertFromPlainText(sentence, Qt::WhiteSpaceNormal));
            }
            m_items.push_back(item);
        }
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int SentenceReactionRow::perLine(int width) const {
    // n items take n * 22 + (n - 1) * 4 pixels after the left margin, hence the one gap added
    // before dividing. At width 100 this gives 96 / 26 = 3. The minimum of 1 keeps the divisions
    // by this value valid at tiny widths.
    return std::max(1, (width - kLeft + kGap) / (kSide + kGap));
}

int SentenceReactionRow::heightForWidth(int width) const {
    if (m_items.empty()) {
        return 0;
    }
    const int count = static_cast<int>(m_items.size());
    // Division rounded up: 5 items at 3 per line give (5 + 3 - 1) / 3 = 2 lines, and a height of 8
    // + 44 + 4 = 56.
    const int lines = (count + perLine(width) - 1) / perLine(width);
    return 2 * kTopBottom + lines * kSide + (lines - 1) * kGap;
}

QSize SentenceReactionRow::sizeHint() const {
    if (m_items.empty()) {
        return {0, 0};
    }
    const int count = static_cast<int>(m_items.size());
    // The preferred width is exactly that of one line with the whole row on it.
    const int width = kLeft + count * kSide + (count - 1) * kGap;
    return {width, heightForWidth(width)};
}

QSize SentenceReactionRow::minimumSizeHint() const {
    if (m_items.empty()) {
        return {0, 0};
    }
    // The narrowest useful width holds one item, so the height is that of a single stack.
    return {kLeft + kSide, heightForWidth(kLeft + kSide)};
}

void SentenceReactionRow::resizeEvent(QResizeEvent*) {
    const int columns = perLine(width());
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const int column = static_cast<int>(index) % columns;
        const int line = static_cast<int>(index) / columns;
        m_items[index]->move(kLeft + column * (kSide + kGap), kTopBottom + line * (kSide + kGap));
    }
}

#include "moc_sentence_reaction_row.cpp"
