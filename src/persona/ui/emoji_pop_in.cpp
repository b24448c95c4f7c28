/*
 * Plays one run of an animation from 0 to 1 that starts at construction. The animation's value is
 * the sole moving state: each change requests a repaint, and scale() and opacity() derive the
 * frame from it through the curve functions.
 */
#include "persona/ui/emoji_pop_in.h"

#include <QPainter>
#include <QVariantAnimation>

#include "app/packaged_assets.h"
#include "persona/emoji_pop_in_curve.h"

namespace {

constexpr int kSide = 52;

}  // namespace

EmojiPopIn::EmojiPopIn(const QString& emojiFile, QWidget* parent)
    : QWidget(parent),
      m_emojiFile(emojiFile),
      m_image(packaged_assets::path("assets/emoji/" + emojiFile)),
      m_animation(new QVariantAnimation(this)) {
    setFixedSize(kSide, kSide);
    // Clicks pass through to whatever lies beneath the emoji.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(emoji_pop_in::kDurationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Runs once; afterwards the value stays at 1, so later repaints show the curve's end.
    m_animation->start();
}

double EmojiPopIn::scale() const {
    return emoji_pop_in::scaleAt(m_animation->currentValue().toDouble());
}

double EmojiPopIn::opacity() const {
    return emoji_pop_in::opacityAt(m_animation->currentValue().toDouble());
}

QSize EmojiPopIn::sizeHint() const {
    return {kSide, kSide};
}

void EmojiPopIn::paintEvent(QPaintEvent*) {
    // The widget keeps its size without an image, so the layout around it does not depend on the
    // file.
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity());
    // The origin moves to the centre before scaling, so the emoji grows evenly in all directions
    // and not from its top left corner. The target rectangle is therefore centred on zero, from
    // -26 to 26.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale(), scale());
    painter.drawPixmap(QRectF(-kSide / 2.0, -kSide / 2.0, kSide, kSide), m_image, QRectF(m_image.rect()));
}

#include "moc_emoji_pop_in.cpp"
