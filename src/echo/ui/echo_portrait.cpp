/*
 * Draws an echo's capsule creature at several sizes, along with its badge, crest, halo and round
 * avatar. EchoPortrait does the main work: it paints the capsule through EchoCapsulePainter, then
 * the crest, then a badge, while a persona's emoji is a child EchoEmojiPersonaThumb that Qt paints
 * on top. EchoPortraitHero wraps an EchoPortrait, whereas EchoPortraitAvatar uses the capsule
 * painter directly. The widgets have a fixed size, resize themselves to their hint in the
 * constructor, and let mouse events through to whatever contains them.
 */
#include "echo/ui/echo_portrait.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRadialGradient>

#include "app/packaged_assets.h"
#include "base/app_palette.h"
#include "echo/emoji_destruction_power.h"

namespace {

// Room kept around the capsule for the badge, which reaches up to 6 px past its right edge and 2 px below it;
// the same on the opposite sides keeps the capsule centred.
constexpr double kBadgeReachX = 6;
constexpr double kBadgeReachY = 2;
// The hero's halo around its portrait.
constexpr double kHeroPadding = 20;

QColor portraitOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Rounds to whole pixels and never goes below 1, because Qt rejects a pixel size of zero or less.
// A cue badge on a portrait of size 40 asks for 0.22 × 40 = 8.8 and gets 9.
QFont portraitFont(const QFont& base, double pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

// The crest bar under the top of the capsule, with a soft shadow of its own colour.
void paintCrest(QPainter& painter, const QRectF& box, const QColor& accent) {
    const double width = box.width();
    // Sizes follow the capsule: in a box of 68 × 100 the bar is 14.96 wide and 6.8 high, centred,
    // and starts 6 below the top.
    const QRectF bar(box.center().x() - 0.11 * width, box.top() + 0.06 * box.height(), 0.22 * width, 0.1 * width);
    painter.setPen(Qt::NoPen);
    // The shadow is four stacked translucent shapes, each 1 px larger per side than the next and
    // all shifted 1 px down. Each has opacity 0.1, so where all four overlap they build up to
    // about 0.34, and the edge fades outward.
    for (int ring = 4; ring >= 1; --ring) {
        painter.setBrush(portraitOpacity(accent, 0.4 / 4));
        painter.drawRoundedRect(bar.adjusted(-ring, -ring + 1, ring, ring + 1), 3 + ring, 3 + ring);
    }
    painter.setBrush(portraitOpacity(accent, 0.9));
    painter.drawRoundedRect(bar, 3, 3);
}

// The badge of an act other than emoji: the glyph in a dark circle ringed in the hue.
void paintGlyphBadge(QPainter& painter, const QRectF& box, double size, const EchoTrait& trait, const QFont& base) {
    const QFont font = portraitFont(base, 0.16 * size, QFont::Bold);
    const QFontMetricsF metrics(font);
    const QString glyph = QString::fromStdString(trait.glyph());
    // The larger of the text's width and height, plus 3 px on each side, makes the badge a true
    // circle for both narrow and wide glyphs.
    const double side = std::max(metrics.horizontalAdvance(glyph), metrics.height()) + 2 * 3;
    // The circle's right edge ends 2 px past the capsule and its bottom edge 2 px above the
    // capsule's bottom, which stays inside the widget's margin.
    const QRectF circle(box.right() + 2 - side, box.bottom() - 2 - side, side, side);
    painter.setPen(QPen(portraitOpacity(trait.hueColor(), 0.6), 1));
    painter.setBrush(AppColors::withAlpha(AppColors::kBlack, 0.55));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(AppColors::kWhite));
    painter.drawText(circle, Qt::AlignCenter, glyph);
}

// The act cue of an emoji echo without a persona, right-aligned just past the capsule.
void paintCueBadge(QPainter& painter, const QRectF& box, double size, const EchoTrait& trait, const QFont& base) {
    const QFont font = portraitFont(base, 0.22 * size, QFont::Bold);
    const QFontMetricsF metrics(font);
    const QString cue = QString::fromStdString(trait.actCue);
    const double width = metrics.horizontalAdvance(cue);
    // The cue ends 4 px past the capsule's right edge, within the 6 px margin; a longer cue grows
    // to the left, over the capsule.
    const QRectF area(box.right() + 4 - width, box.bottom() - metrics.height(), width, metrics.height());
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(AppColors::kWhite));
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, cue);
}

}  // namespace

EchoPortrait::EchoPortrait(const EchoTrait& trait, double size, bool showBadge, bool showCrest, QWidget* parent)
    : QWidget(parent),
      m_trait(trait),
      m_painter(EchoCapsulePainter::fromTrait(trait)),
      m_size(size),
      m_showBadge(showBadge),
      m_showCrest(showCrest) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Sets the real size at once, since a parent may place this widget by hand without a layout,
    // as EchoPortraitHero does.
    resize(sizeHint());
    // Only act 0 with a persona gets a child widget here. The other badges are drawn in
    // paintEvent, which must skip this case so that two badges never overlap.
    if (m_showBadge && m_trait.act == 0) {
        if (const std::optional<std::int64_t> persona = m_trait.emojiPersonaId()) {
            auto* thumb = new EchoEmojiPersonaThumb(*persona, 0.34 * m_size, this);
            const QRectF box = capsuleBox();
            const double side = 0.34 * m_size;
            // Uses up the margins exactly. At size 100 with a 68 × 100 capsule, the box ends at
            // (74, 102) and the thumb is 34 wide, so it sits at (46, 70) and ends at (80, 104),
            // the widget's own corner.
            thumb->move(static_cast<int>(std::lround(box.right() + 6 - side)),
                        static_cast<int>(std::lround(box.bottom() + 2 - side)));
        }
    }
}

QRectF EchoPortrait::capsuleBox() const {
    return QRectF(QPointF(kBadgeReachX, kBadgeReachY), echoPortraitBox(m_size));
}

QSize EchoPortrait::sizeHint() const {
    const QSizeF box = echoPortraitBox(m_size);
    // Rounding up keeps a fractional capsule from being cut off: at size 40 the width is 27.2 + 12
    // = 39.2, which gives 40, and the height is 44.
    return QSize(static_cast<int>(std::ceil(box.width() + 2 * kBadgeReachX)),
                 static_cast<int>(std::ceil(box.height() + 2 * kBadgeReachY)));
}

void EchoPortrait::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF box = capsuleBox();
    painter.save();
    // The capsule painter receives only a size, so the origin moves to the capsule's corner.
    // Restoring afterwards matters because the crest and badges use box in widget coordinates.
    painter.translate(box.topLeft());
    m_painter.paint(painter, box.size());
    painter.restore();
    if (m_showCrest) {
        paintCrest(painter, box, m_painter.palette().accent);
    }
    if (!m_showBadge) {
        return;
    }
    // A non-zero act shows its glyph. For act 0 the cue appears only when there is no persona, as
    // the child thumb already covers that case, and an empty cue draws nothing.
    if (m_trait.act != 0) {
        paintGlyphBadge(painter, box, m_size, m_trait, font());
    } else if (!m_trait.emojiPersonaId() && !m_trait.actCue.empty()) {
        paintCueBadge(painter, box, m_size, m_trait, font());
    }
}

EchoPortraitHero::EchoPortraitHero(const EchoTrait& trait, double size, QWidget* parent)
    : QWidget(parent),
      m_body(EchoVisualPalette::fromTrait(trait).body),
      m_portrait(new EchoPortrait(trait, size, true, true, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // sizeHint reads m_portrait, so the portrait has to exist before this call; the initializer
    // list sees to that.
    resize(sizeHint());
    const QSize inner = m_portrait->sizeHint();
    m_portrait->move((width() - inner.width()) / 2, (height() - inner.height()) / 2);
}

QSize EchoPortraitHero::sizeHint() const {
    const QSize inner = m_portrait->sizeHint();
    // The longer side decides, so the halo is round. A portrait of size 88 takes 72 × 92, which
    // makes the hero 132 × 132 and places the portrait at (30, 20).
    const int side = std::max(inner.width(), inner.height()) + static_cast<int>(2 * kHeroPadding);
    return QSize(side, side);
}

void EchoPortraitHero::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = rect();
    const double radius = std::min(area.width(), area.height()) / 2;
    QRadialGradient halo(area.center(), radius);
    halo.setColorAt(0.0, portraitOpacity(m_body, 0.35));
    // Fading to the same colour at zero opacity keeps the hue constant out to the rim.
    halo.setColorAt(1.0, portraitOpacity(m_body, 0.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(area.center(), radius, radius);
}

EchoPortraitAvatar::EchoPortraitAvatar(const EchoTrait& trait, double size, QWidget* parent)
    : QWidget(parent), m_trait(trait), m_painter(EchoCapsulePainter::fromTrait(trait)), m_size(size) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

QSize EchoPortraitAvatar::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return QSize(side, side);
}

void EchoPortraitAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF square(0, 0, m_size, m_size);
    QPainterPath circle;
    circle.addEllipse(square);
    painter.setClipPath(circle);
    painter.fillRect(square, portraitOpacity(m_painter.palette().body, 0.25));
    // A portrait 1.35 × size high scaled down uniformly to fit the square: the capsule takes its full height.
    const QSizeF portrait = echoPortraitBox(1.35 * m_size);
    // The smaller ratio fits both dimensions. At size 40 the portrait is 36.72 × 54, the ratios
    // are about 1.09 and 0.74, and the drawn capsule is 27.2 × 40 with 6.4 px free on the left and
    // right.
    const double scale = std::min(m_size / portrait.width(), m_size / portrait.height());
    const QSizeF drawn = portrait * scale;
    // The offset is in widget pixels, so it has to be applied before the scale; after it, the
    // offset would shrink too.
    painter.translate((m_size - drawn.width()) / 2, (m_size - drawn.height()) / 2);
    painter.scale(scale, scale);
    m_painter.paint(painter, portrait);
}

EchoEmojiPersonaThumb::EchoEmojiPersonaThumb(std::int64_t personaId, double size, QWidget* parent)
    : QWidget(parent), m_personaId(personaId), m_size(size) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
    if (const std::optional<EmojiDestructionPower> power = EmojiDestructionPowerCatalog::byId(personaId)) {
        const QString file = packaged_assets::path(power->assetPath());
        // The order of the tests matters: an empty path stops first, a cache hit fills m_image and
        // skips the disk, and only a successful load is stored. A failed load leaves m_image null,
        // which paintEvent takes as the sign to draw the text.
        if (!file.isEmpty() && !QPixmapCache::find(file, &m_image) && m_image.load(file)) {
            QPixmapCache::insert(file, m_image);
        }
    }
}

QSize EchoEmojiPersonaThumb::sizeHint() const {
    const int side = static_cast<int>(std::ceil(m_size));
    return QSize(side, side);
}

void EchoEmojiPersonaThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF square(0, 0, m_size, m_size);
    if (m_image.isNull()) {
        painter.setFont(portraitFont(font(), 0.2 * m_size));
        painter.setPen(QColor::fromRgb(AppColors::kWhite));
        painter.drawText(square, Qt::AlignCenter, QStringLiteral("e%1").arg(m_personaId));
        return;
    }
    QPainterPath rounded;
    rounded.addRoundedRect(square, 0.2 * m_size, 0.2 * m_size);
    painter.setClipPath(rounded);
    // Scaled to cover the square, centred.
    const QSizeF cover = QSizeF(m_image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
    // The overhang has negative offsets and is cut by the clip. For a square of 34, a 200 × 100
    // image becomes 68 × 34 and starts at x = -17, losing 17 px on each side.
    const QRectF target((m_size - cover.width()) / 2, (m_size - cover.height()) / 2, cover.width(), cover.height());
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}

#include "moc_echo_portrait.cpp"
