/*
 * Draws one chat row straight from the model's roles, with no child widgets. paint lays down the
 * background and the focus mark first, then the avatar, the title with its preview, and last the
 * trailing text or the busy arc. The delegate has no timer: whoever turns the arc sets the angle
 * and then asks for a repaint. The row height is fixed, so a long title or preview is elided
 * rather than given more room.
 */
#include "chat/ui/chat_tile_delegate.h"

#include <QPainter>
#include <QTextLayout>

#include "chat/ui/chat_theme.h"
#include "chat/ui/chat_tile_model.h"
#include "lan/ui/lan_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/card_list_view.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kAvatar = 36;
constexpr int kPad = 12;
constexpr int kTrailing = 32;

// The text in at most two lines of the width, the second elided.
void drawTwoLines(QPainter& painter, const QString& text, const QFont& font, const QRectF& box) {
    const QFontMetricsF metrics(font);
    // The layout serves just to find where the first line breaks; the drawing goes through
    // drawText.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return;
    }
    // The break depends on this width, so it must be set before textLength is read.
    first.setLineWidth(box.width());
    const int firstLength = first.textLength();
    layout.endLayout();
    painter.setFont(font);
    painter.drawText(QRectF(box.left(), box.top(), box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     text.left(firstLength).trimmed());
    // What is left goes into a single elided line, even if it would fill several.
    const QString rest = text.mid(firstLength).trimmed();
    if (!rest.isEmpty()) {
        painter.drawText(QRectF(box.left(), box.top() + metrics.height(), box.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(rest, Qt::ElideRight, box.width()));
    }
}

}  // namespace

void ChatTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = index.data(ChatTileModel::SelectedRole).toBool();
    const bool busy = index.data(ChatTileModel::BusyRole).toBool();
    const QRectF row = QRectF(option.rect).adjusted(4, 2, -4, -2);
    // The view hands the same painter from row to row, so the pen, brush and font set here are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (selected) {
        painter->setBrush(QColor::fromRgba(AppColors::kChatSelectedTile));
        painter->drawRoundedRect(row, AppRadii::kCorner12, AppRadii::kCorner12);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setBrush(QColor::fromRgba(AppColors::kChatHairline));
        painter->drawRoundedRect(row, AppRadii::kCorner12, AppRadii::kCorner12);
    }
    paintKeyboardFocus(*painter, option, row, AppRadii::kCorner12);

    const QRectF avatar(row.left() + kPad, row.center().y() - kAvatar / 2.0, kAvatar, kAvatar);
    const QColor accent = QColor::fromRgba(selected ? AppColors::kChatAmber : AppColors::kChatMuted);
    painter->setBrush(selected ? QColor::fromRgba(AppColors::kChatAvatarDisc)
                               : QColor::fromRgba(AppColors::kChatHairline));
    painter->drawEllipse(avatar);
    // An inset of 9 in the 36 px disc leaves 18 px for the glyph.
    glyphIcon(app_glyphs::chatBubble(), accent).paint(painter, avatar.adjusted(9, 9, -9, -9).toRect());

    const double textLeft = avatar.right() + kPad;
    // For an item 300 wide at x 0, the row runs from 4 to 296, the avatar from 16 to 52 and the
    // text from 64 with a width of 188, ending at 252 where the trailing area starts.
    const double textWidth = row.right() - kPad - kTrailing - textLeft;
    QFont titleFont = (selected ? AppFonts::kDemiBold14 : AppFonts::kMedium14).applyTo(option.font);
    const QFontMetricsF titleMetrics(titleFont);
    const QFont previewFont = AppFonts::kRegular12.applyTo(option.font);
    // Room for the title and two preview lines is centred even when the preview is shorter, so the
    // title does not move with the preview's length.
    const double textHeight = titleMetrics.height() + 2 * QFontMetricsF(previewFont).height();
    const double top = row.center().y() - textHeight / 2;
    painter->setFont(titleFont);
    painter->setPen(selected ? QColor::fromRgba(AppColors::kWhite) : AppColors::withAlpha(AppColors::kWhite, 0.78));
    painter->drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setPen(QColor::fromRgba(AppColors::kChatMuted));
    // drawTwoLines uses the left, top and width of this box, not its height.
    drawTwoLines(*painter, index.data(ChatTileModel::PreviewRole).toString(), previewFont,
                 QRectF(textLeft, top + titleMetrics.height() + 1, textWidth, textHeight));

    const QRectF trailing(row.right() - kPad - kTrailing, row.top(), kTrailing, row.height());
    if (busy) {
        const QRectF ring(trailing.center().x() - 7, trailing.center().y() - 7, 14, 14);
        painter->setPen(QPen(QColor::fromRgba(AppColors::kChatAmber), 2, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // makes a growing m_angle turn the arc clockwise. At 24 degrees it starts at -384 and
        // spans 4320, three quarters of a circle.
        painter->drawArc(ring, -m_angle * 16, 270 * 16);
    } else {
        painter->setFont(AppFonts::kRegular11.applyTo(option.font));
        painter->setPen(QColor::fromRgba(AppColors::kChatFaint));
        painter->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter,
                          index.data(ChatTileModel::TrailingRole).toString());
    }
    painter->restore();
}

QSize ChatTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

#include "moc_chat_tile_delegate.cpp"
