/*
 * Draws one message as a rounded box that holds an optional peer header and one of two text
 * widgets, placing its children by hand instead of through a layout. New content goes to the text
 * widget that fits its streaming state, drops the cached measurement and places the children
 * again. Height queries, child placement and painting all take the box from the same measurement,
 * so the outline and the text inside it agree. That measurement is kept for one width at a time
 * and depends on the content, so the content must be stored before anything is measured.
 */
#include "chat/ui/chat_bubble.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/packaged_assets.h"
#include "chat/ui/bubble_text.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/streamed_text.h"

namespace {

constexpr int kPadH = 14;
constexpr int kPadV = 10;
constexpr int kHeaderGap = 6;
constexpr int kFace = 20;
constexpr double kMaxShare = 0.75;
// Used here only for measuring: the streamed widget is handed the text without it.
const QString kCursor = QStringLiteral(" ▍");

// The given alpha replaces the one inside the packed colour.
QColor withAlpha(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Gives a null pixmap when the image cannot be loaded. The source is scaled to the full square
// whatever its proportions, and the clip has to be set before drawing for the corners to be cut.
QPixmap roundedFace(const QString& file) {
    QPixmap source(packaged_assets::path("assets/emoji/" + file));
    if (source.isNull()) {
        return {};
    }
    QPixmap out(kFace, kFace);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kFace, kFace), AppRadii::kCorner6, AppRadii::kCorner6);
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, kFace, kFace), source);
    return out;
}

}  // namespace

ChatBubble::ChatBubble(const Content& content, QWidget* parent)
    : QWidget(parent),
      m_header(new QWidget(this)),
      m_peerFace(new QLabel(m_header)),
      m_peerLabel(new ElidedLabel(m_header)),
      m_body(new BubbleText(this)),
      m_streamed(new StreamedText(this)) {
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(m_peerFace);
    header->addWidget(m_peerLabel, 1);
    m_peerFace->setFixedSize(kFace, kFace);
    m_peerLabel->setTextFormat(Qt::PlainText);
    m_peerLabel->setFont(AppFonts::kDemiBold11.applyTo(m_peerLabel->font()));
    m_peerLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(withAlpha(AppColors::kChatPurple, 0.85).name(QColor::HexArgb)));
    // Both text widgets share one font, because the box width is measured with the body's font
    // even while streaming.
    m_body->setFont(AppFonts::kRegular14.applyTo(m_body->font()));
    m_streamed->setFont(m_body->font());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setContent(content);
}

void ChatBubble::setContent(const Content& content) {
    m_content = content;
    const bool remote = m_content.remoteLabel.has_value();
    m_header->setVisible(remote);
    if (remote) {
        m_peerLabel->setText(*m_content.remoteLabel);
        const QPixmap face = m_content.remoteEmojiFile.isEmpty() ? QPixmap() : roundedFace(m_content.remoteEmojiFile);
        m_peerFace->setPixmap(face);
        m_peerFace->setVisible(!m_content.remoteEmojiFile.isEmpty());
    }
    // Exactly one of the two text widgets is shown, and the other is emptied below so that it
    // holds no stale text.
    m_streamed->setVisible(m_content.streaming);
    m_body->setVisible(!m_content.streaming);
    if (m_content.streaming) {
        m_streamed->setText(m_content.text);
        m_body->setText(QString());
    } else {
        m_body->setText(m_content.text);
        m_streamed->setText(QString());
    }
    const QColor ink = m_content.isUser ? QColor(Qt::white) : withAlpha(0xFFFFFFFF, 0.92);
    m_body->setInk(ink);
    m_streamed->setInk(ink);
    // The cache is keyed by width alone, so new content at an unchanged width would otherwise get
    // the old size. No real width equals -1.
    m_measuredWidth = -1;
    updateGeometry();
    // A change of text need not resize the widget, so the children are placed here without waiting
    // for a resize event.
    place();
    update();
}

QSize ChatBubble::boxSize(int width) const {
    if (width == m_measuredWidth) {
        return m_measured;
    }
    // At a width of 400 the box may take 300 and its text 272. The lower bound keeps at least 20
    // pixels for text in a very narrow row.
    const int maxBox = std::max(kPadH * 2 + 20, static_cast<int>(width * kMaxShare));
    const int maxText = maxBox - kPadH * 2;
    const QFontMetrics metrics(m_body->font());
    const qsizetype shownSize = m_content.text.size() + (m_content.streaming ? kCursor.size() : 0);
    // A text long enough to fill several lines takes the whole width without being measured twice.
    const bool fills = shownSize * metrics.averageCharWidth() > 4 * maxText;
    const auto measured = [&] {
        const QString shown = m_content.streaming ? m_content.text + kCursor : m_content.text;
        // The rectangle is tall enough not to limit the text, so only the wrapping width matters.
        // The added 2 pixels leave some slack over the measured width.
        return metrics.boundingRect(QRect(0, 0, maxText, 100000), Qt::TextWordWrap, shown).width() + 2;
    };
    const int textWidth = fills ? maxText : std::min(maxText, measured());
    int height = textHeight(textWidth);
    int boxWidth = textWidth;
    // The header adds 26 pixels of height and may widen a box with a short text, but never past
    // the limit for text.
    if (m_content.remoteLabel) {
        height += kFace + kHeaderGap;
        boxWidth = std::max(boxWidth, std::min(maxText, m_header->sizeHint().width()));
    }
    m_measuredWidth = width;
    m_measured = {boxWidth + kPadH * 2, height + kPadV * 2};
    return m_measured;
}

int ChatBubble::textHeight(int width) const {
    return m_content.streaming ? m_streamed->heightForWidth(width) : m_body->heightForWidth(width);
}

// A user's box is pushed to the right edge: 200 wide in a row of 400, it starts at x = 200. Other
// boxes start at 0.
QRect ChatBubble::box(int width) const {
    const QSize size = boxSize(width);
    const int x = m_content.isUser ? width - size.width() : 0;
    return {QPoint(x, 0), size};
}

int ChatBubble::heightForWidth(int width) const {
    return boxSize(width).height();
}

QSize ChatBubble::sizeHint() const {
    return {400, heightForWidth(400)};
}

void ChatBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ChatBubble::place() {
    const QRect bubble = box(width());
    int top = bubble.top() + kPadV;
    const int innerWidth = bubble.width() - kPadH * 2;
    if (m_content.remoteLabel) {
        // The name is cut with an ellipsis by its label, at whatever width the header's layout gives it.
        m_header->setGeometry(bubble.left() + kPadH, top, innerWidth, kFace);
        top += kFace + kHeaderGap;
    }
    QWidget* const text = m_content.streaming ? static_cast<QWidget*>(m_streamed) : static_cast<QWidget*>(m_body);
    // The height is asked for again because a wide header can make the inner width larger than the
    // width the text was measured at.
    text->setGeometry(bubble.left() + kPadH, top, innerWidth, textHeight(innerWidth));
}

void ChatBubble::paintEvent(QPaintEvent*) {
    const bool remote = m_content.remoteLabel.has_value();
    QColor fill;
    QColor border;
    // A peer's bubble is recognised first, so both sides of a remote conversation share the purple
    // border and differ only in fill.
    if (remote) {
        fill =
            QColor::fromRgba(m_content.isUser ? AppColors::kChatRemoteUserBubble : AppColors::kChatRemoteReplyBubble);
        border = withAlpha(AppColors::kChatPurple, 0.35);
    } else if (m_content.isUser) {
        fill = QColor::fromRgba(AppColors::kChatUserBubble);
        border = withAlpha(AppColors::kChatCyan, 0.20);
    } else {
        fill = QColor::fromRgba(AppColors::kChatReplyBubble);
        border = withAlpha(AppColors::kChatGreen, 0.15);
    }
    // Half a pixel is taken off each side so that the one-pixel border falls on whole pixels and
    // stays inside the box.
    const QRectF r = QRectF(box(width())).adjusted(0.5, 0.5, -0.5, -0.5);
    const double big = AppRadii::kCorner14;
    const double tail = AppRadii::kCorner4;
    // The small corner sits at the bottom on the speaker's side: right for the user, left for a
    // reply.
    const double bottomLeft = m_content.isUser ? big : tail;
    const double bottomRight = m_content.isUser ? tail : big;
    QPainterPath path;
    path.moveTo(r.left() + big, r.top());
    // The outline runs clockwise from the top left. Qt counts arc angles counterclockwise, hence
    // the sweeps of -90, and arcTo draws the straight edge from the previous corner itself.
    path.arcTo(QRectF(r.right() - 2 * big, r.top(), 2 * big, 2 * big), 90, -90);
    path.arcTo(QRectF(r.right() - 2 * bottomRight, r.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0,
               -90);
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.arcTo(QRectF(r.left(), r.top(), 2 * big, 2 * big), 180, -90);
    path.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(path);
}

#include "moc_chat_bubble.cpp"
