/*
 * Paints and measures the rows of a list that mixes two kinds, source lines and text cards, told
 * apart by kindRole. sizeHint() reserves a row's content plus the gap below it, and paint() and
 * updateEditorGeometry() take that gap off again, so the three must use the same gaps or content
 * would be cut off. Card heights come from the same fonts, padding and flags that paintCard()
 * draws with. A card can also be replaced by a real widget, which createEditor() fills once and
 * whose content is not written back.
 */
#include "chat/ui/rag_card_delegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include "chat/ui/chat_theme.h"
#include "chat/ui/rag_card_look.h"
#include "chat/ui/rag_chunk_card.h"
#include "chat/ui/retrieval_icons.h"
#include "widgets/glyph_icon.h"

namespace {

// Used for measuring and for drawing alike; with different flags the text could wrap differently
// from the height reserved for it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kSourceHeight = 56;
constexpr int kSourceIcon = 22;
constexpr int kIndicator = 20;

bool isSource(const QModelIndex& index) {
    return index.data(rag_item::kindRole).toInt() == rag_item::source;
}

// The width a row may take: the view's viewport, so rows follow the sheet's width.
int rowWidth(const QStyleOptionViewItem& option) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
        return view->viewport()->width();
    }
    return option.rect.width();
}

QFont styled(const QStyleOptionViewItem& option, const AppTextStyle& style) {
    return style.applyTo(option.font);
}

int textHeight(const QFont& font, int width, const QString& text) {
    // The height of 0 does not limit the text: boundingRect() wraps at width and returns the
    // rectangle the text needs, even beyond the one given.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 0), kTextFlags, text).height();
}

void paintCard(QPainter& painter, const QStyleOptionViewItem& option, const QRect& box, const QModelIndex& index) {
    painter.setPen(QPen(rag_card_look::border(), 1));
    painter.setBrush(rag_card_look::fill());
    // A pen one unit wide is centred on its path, so moving the path in by half a unit keeps the
    // border inside box.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner8, AppRadii::kCorner8);

    const QRect inner = box.adjusted(rag_card_look::kPadding, rag_card_look::kPadding, -rag_card_look::kPadding,
                                     -rag_card_look::kPadding);
    const QFont headerFont = styled(option, AppFonts::kDemiBold12);
    const QString header = index.data(Qt::DisplayRole).toString();
    const int headerHeight = textHeight(headerFont, inner.width(), header);
    painter.setFont(headerFont);
    painter.setPen(AppColors::withAlpha(AppColors::kWhite, rag_card_look::kHeaderOpacity));
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), headerHeight), kTextFlags, header);

    const QString body = index.data(rag_item::bodyRole).toString();
    if (!body.isEmpty()) {
        painter.setFont(styled(option, AppFonts::kRegular12));
        painter.setPen(AppColors::withAlpha(AppColors::kWhite, rag_card_look::kBodyOpacity));
        painter.drawText(inner.adjusted(0, headerHeight + rag_card_look::kBodyGap, 0, 0), kTextFlags, body);
    }
}

void paintSource(QPainter& painter, const QStyleOptionViewItem& option, const QRect& box, const QModelIndex& index) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, (option.state & QStyle::State_MouseOver) ? 0.07 : 0.04));
    painter.drawRoundedRect(box, AppRadii::kCorner8, AppRadii::kCorner8);

    const QRect iconRect(box.left() + 14, box.center().y() - kSourceIcon / 2, kSourceIcon, kSourceIcon);
    glyphIcon(retrieval_icons::document(), QColor::fromRgb(AppColors::kChatAmberAccent)).paint(&painter, iconRect);
    const bool open = index.data(rag_item::expandedRole).toBool();
    const QRect indicatorRect(box.right() - 14 - kIndicator, box.center().y() - kIndicator / 2, kIndicator, kIndicator);
    glyphIcon(open ? retrieval_icons::expandLess() : retrieval_icons::expandMore(),
              AppColors::withAlpha(AppColors::kWhite, 0.7))
        .paint(&painter, indicatorRect);

    // right() is left plus width minus 1. In a box that starts at 0 and is 300 wide, the indicator
    // starts at 299 - 14 - 20 = 265 and the icon spans 14 to 35, so the text starts at 49 and gets
    // 265 - 10 - 49 = 206.
    const int textLeft = iconRect.right() + 14;
    const QRect text(textLeft, box.top() + 9, indicatorRect.left() - 10 - textLeft, box.height() - 18);
    const QFont titleFont = styled(option, AppFonts::kDemiBold13);
    painter.setFont(titleFont);
    painter.setPen(QColor::fromRgb(AppColors::kWhite));
    // Cut in the middle, so that the start of a long name and its ending both stay readable.
    const QString title =
        QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
    // Title and count share one rectangle, 38 high in a box of 56, and stay apart by aligning to
    // its top and its bottom.
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, title);
    painter.setFont(styled(option, AppFonts::kRegular12));
    painter.setPen(AppColors::withAlpha(AppColors::kWhite, 0.6));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, index.data(rag_item::countRole).toString());
}

}  // namespace

RagCardDelegate::RagCardDelegate(int cardGap, int sourceGap, QObject* parent)
    : QStyledItemDelegate(parent), m_cardGap(cardGap), m_sourceGap(sourceGap) {}

int RagCardDelegate::gapBelow(const QModelIndex& index) const {
    return isSource(index) ? m_sourceGap : m_cardGap;
}

void RagCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Pen, brush, font and render hint change below, and the view goes on using this painter for
    // other rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect.adjusted(0, 0, 0, -gapBelow(index));
    if (isSource(index)) {
        paintSource(*painter, option, box, index);
    } else {
        paintCard(*painter, option, box, index);
    }
    painter->restore();
}

QSize RagCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = rowWidth(option);
    if (isSource(index)) {
        return {width, kSourceHeight + m_sourceGap};
    }
    // Keeps the wrap width positive even when the view is narrower than the two paddings together.
    const int inner = std::max(1, width - 2 * rag_card_look::kPadding);
    int height = 2 * rag_card_look::kPadding +
                 textHeight(styled(option, AppFonts::kDemiBold12), inner, index.data(Qt::DisplayRole).toString());
    const QString body = index.data(rag_item::bodyRole).toString();
    if (!body.isEmpty()) {
        height += rag_card_look::kBodyGap + textHeight(styled(option, AppFonts::kRegular12), inner, body);
    }
    return {width, height + m_cardGap};
}

QWidget* RagCardDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // The card gets its texts here, which is why setEditorData() has nothing to do.
    return new RagChunkCard({index.data(Qt::DisplayRole).toString(), index.data(rag_item::bodyRole).toString()},
                            parent);
}

void RagCardDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

// Left empty so that closing the card leaves the model as it is; the base class would try to write
// the editor's user property back.
void RagCardDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void RagCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    // The same box that paint() gives paintCard(), so the widget covers the drawn card and leaves
    // the gap free.
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -gapBelow(index)));
}

#include "moc_rag_card_delegate.cpp"
