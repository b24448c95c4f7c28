/*
 * Draws peer rows, turns clicks into row numbers and keeps the list exactly as tall as its rows.
 * The delegate holds only the look; title and subtitle are read from the model at each paint. Its
 * rowHeight() feeds both the size of a single row and the list's total height. The two must agree,
 * or rows would be cut off or leave blank space below.
 */
#include "lan/ui/plex_peer_list.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>

#include "lan/ui/lan_theme.h"
#include "widgets/card_list_view.h"
#include "widgets/chat_card_list.h"
#include "widgets/glyph_icon.h"
#include "widgets/shared_look.h"

namespace {

// Heights of the visible box; the gap comes on top, so a row takes 64 + 6 = 70 pixels, or 48 + 6 =
// 54 when compact.
constexpr int kRowHeight = 64;
constexpr int kCompactRowHeight = 48;
constexpr int kRowGap = 6;
constexpr int kPadding = 12;
constexpr int kMark = 22;
constexpr int kCompactMark = 18;

// The row without the gap below it. Painting and hit testing share it, so a click between two
// boxes is no tap.
QRect peerBox(const QRect& row) {
    return row.adjusted(0, 0, 0, -kRowGap);
}

}  // namespace

PlexPeerDelegate::PlexPeerDelegate(QPainterPath mark, QColor accent, QPainterPath trailing, bool compact,
                                   QObject* parent)
    : QStyledItemDelegate(parent),
      m_mark(std::move(mark)),
      m_accent(accent),
      m_trailing(std::move(trailing)),
      m_compact(compact) {}

int PlexPeerDelegate::rowHeight() const {
    return (m_compact ? kCompactRowHeight : kRowHeight) + kRowGap;
}

// Places the marks at both ends first, then fits the text into what remains. The painter is shared
// with the other rows, hence save() and restore().
void PlexPeerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect box = peerBox(option.rect);
    // Only rows with an end mark light up under the mouse.
    const bool hovered = !m_trailing.isEmpty() && (option.state & QStyle::State_MouseOver);
    painter->setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.08), 1));
    painter->setBrush(QColor::fromRgba(hovered ? AppColors::kChatCardHover : AppColors::kChatCard));
    // The half-pixel inset centres the 1-pixel pen on whole pixels, keeping the edge sharp and
    // inside the box.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);

    const int mark = m_compact ? kCompactMark : kMark;
    const QRect markRect(box.left() + kPadding, box.center().y() - mark / 2, mark, mark);
    glyphIcon(m_mark, m_accent).paint(painter, markRect);
    // The text ends at the padding or 8 pixels before the end mark. With box.right() at 399 the
    // limit is 387; a mark then starts at 365 and the text stops at 357.
    int textRight = box.right() - kPadding;
    if (!m_trailing.isEmpty()) {
        const QRect trailingRect(textRight - kMark, box.center().y() - kMark / 2, kMark, kMark);
        glyphIcon(m_trailing, AppColors::withAlpha(AppColors::kWhite, 0.7)).paint(painter, trailingRect);
        textRight = trailingRect.left() - 8;
    }

    const int textLeft = markRect.right() + kPadding;
    const int width = textRight - textLeft;
    const QFont titleFont = AppFonts::kDemiBold14.applyTo(option.font);
    const QFontMetrics titleMetrics(titleFont);
    const QFont subtitleFont = AppFonts::kRegular12.applyTo(option.font);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QString subtitle = index.data(ChatCardModel::subtitleRole).toString();
    // Without a subtitle the height is the title's alone, so the title sits in the middle of the
    // box instead of above an empty line.
    const int textHeight = titleMetrics.height() + (subtitle.isEmpty() ? 0 : 2 + subtitleMetrics.height());
    const int top = box.center().y() - textHeight / 2;
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(AppColors::kWhite));
    painter->drawText(QRect(textLeft, top, width, titleMetrics.height()), Qt::AlignLeft,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    if (!subtitle.isEmpty()) {
        painter->setFont(subtitleFont);
        painter->setPen(AppColors::withAlpha(AppColors::kWhite, 0.6));
        painter->drawText(QRect(textLeft, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
                          Qt::AlignLeft, subtitleMetrics.elidedText(subtitle, Qt::ElideRight, width));
    }
    painter->restore();
}

QSize PlexPeerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight()};
}

// Reports a left-button release inside the box and consumes it; other events return false. The
// type is checked first because the cast to QMouseEvent is valid only for mouse events.
bool PlexPeerDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !peerBox(option.rect).contains(mouse->position().toPoint())) {
        return false;
    }
    emit tapped(index.row());
    return true;
}

// Takes ownership of model and delegate, since setModel() and setItemDelegate() do not; neither
// should be shared with another list.
PlexPeerList::PlexPeerList(ChatCardModel* model, PlexPeerDelegate* delegate, QWidget* parent)
    : QListView(parent), m_delegate(delegate) {
    model->setParent(this);
    delegate->setParent(this);
    setModel(model);
    setItemDelegate(delegate);
    setUpCardListView(*this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // These signals cover changes in the row count. Changed texts need no refit, as rows share one
    // height.
    connect(model, &QAbstractItemModel::modelReset, this, &PlexPeerList::fitRows);
    connect(model, &QAbstractItemModel::rowsInserted, this, &PlexPeerList::fitRows);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PlexPeerList::fitRows);
    fitRows();
}

QSize PlexPeerList::sizeHint() const {
    return {QListView::sizeHint().width(), model()->rowCount() * m_delegate->rowHeight()};
}

QSize PlexPeerList::minimumSizeHint() const {
    return sizeHint();
}

// Fixes minimum and maximum together, so a surrounding layout can neither squeeze nor stretch the
// list. Three tall rows give 210 pixels, no rows give 0.
void PlexPeerList::fitRows() {
    setFixedHeight(model()->rowCount() * m_delegate->rowHeight());
}

#include "moc_plex_peer_list.cpp"
