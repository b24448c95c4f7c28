/*
 * Measures and paints one gallery card. heightForWidth() and paintEvent() both start from
 * metrics(), which picks sizes and fonts by m_compact, and both run subtitleLines() and tagRects()
 * on a column of the same width, so the height that is reported fits what is later drawn. A change
 * to a gap, a font or a line limit therefore has to reach both methods. Nothing measured is
 * cached; each call lays the text out again. sceneTagChipColors() stands apart from the widget and
 * depends only on its arguments.
 */
#include "scenes/ui/scene_gallery_tile.h"

#include <algorithm>
#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "scenes/ui/scene_icons.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kTagGap = 6;
constexpr int kTagRowGap = 4;
constexpr int kTagPaddingX = 8;
constexpr int kTagPaddingY = 3;
constexpr int kColumnGap = 12;
constexpr int kTitleGap = 4;
constexpr int kTagsGap = 8;
constexpr double kUnavailableTitleOpacity = 0.6;
constexpr double kTileSubtitleOpacity = 0.6;
constexpr double kLockOpacity = 0.3;

// Multiplies the alpha the colour already has instead of replacing it, so a translucent colour
// stays in proportion: 0.8 scaled by 0.5 gives 0.4.
QColor scaledAlpha(QColor colour, double factor) {
    colour.setAlphaF(colour.alphaF() * factor);
    return colour;
}

// The rectangles of the tag chips in a row that wraps within the width, from the origin.
std::vector<QRect> tagRects(const std::array<QString, 2>& tags, const QFontMetrics& font, int width) {
    std::vector<QRect> rects;
    int x = 0;
    int y = 0;
    const int height = font.height() + 2 * kTagPaddingY;
    for (const QString& tag : tags) {
        // A chip is capped at the full row width, so a long tag can't stick out of the column.
        const int chip = std::min(width, font.horizontalAdvance(tag) + 2 * kTagPaddingX);
        // The x > 0 test keeps the first chip of a row where it is, so no empty row arises. In a
        // width of 100, chips of 60 and 50 don't share a row: the second would start at 66 and end
        // at 116, so it moves to x 0 one row down.
        if (x > 0 && x + chip > width) {
            x = 0;
            y += height + kTagRowGap;
        }
        rects.emplace_back(x, y, chip, height);
        x += chip + kTagGap;
    }
    // There is one rectangle per tag, in tag order. paintEvent() pairs them by index, and
    // heightForWidth() takes the last one as the lowest.
    return rects;
}

// The subtitle's lines within the width, at most maxLines, the last one cut with an ellipsis when text remains.
QStringList subtitleLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width must be set before the line is read: it decides how many characters the line
        // takes, and so what textStart() and textLength() report and where the next line begins.
        line.setLineWidth(width);
        // On the last permitted line the whole remaining text is handed to elidedText(), which
        // returns it unchanged when it fits. With a limit of 4, three lines wrap normally and the
        // fourth takes all the rest.
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space at which the line was broken.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

SceneTagColors sceneTagChipColors(const QString& tag, bool onUnavailableTile) {
    static const std::pair<const char*, std::pair<QRgb, QRgb>> kTags[] = {
        {"Embedded", {AppColors::kSceneTagEmbedded, AppColors::kSceneTagEmbeddedInk}},
        {"Go", {AppColors::kSceneTagGo, AppColors::kSceneTagGoInk}},
        {"JSON", {AppColors::kSceneTagJson, AppColors::kSceneTagJsonInk}},
        {"Coming soon", {AppColors::kSceneTagComingSoon, AppColors::kSceneTagComingSoonInk}},
        {"Local gen", {AppColors::kSceneTagLocalGen, AppColors::kSceneTagLocalGenInk}},
        {"LLM / Ollama", {AppColors::kSceneTagLlm, AppColors::kSceneTagLlmInk}},
    };
    // This pair stays in force for a tag that matches no name in the table. The comparison is
    // exact, including upper and lower case.
    std::pair<QRgb, QRgb> colours{AppColors::kSceneTagOther, AppColors::kSceneTagOtherInk};
    for (const auto& [name, pair] : kTags) {
        if (tag == QLatin1String(name)) {
            colours = pair;
        }
    }
    SceneTagColors chip{QColor::fromRgba(colours.first), QColor::fromRgba(colours.second)};
    // Both factors apply on top of the alpha that the palette colours carry, and the text is
    // dimmed less than its block so that it remains readable.
    if (onUnavailableTile && tag != QLatin1String("Coming soon")) {
        chip.block = scaledAlpha(chip.block, 0.5);
        chip.ink = scaledAlpha(chip.ink, 0.7);
    }
    return chip;
}

// Everything that differs between the compact and the full tile, apart from the badge's number
// font, which paintEvent() picks itself.
struct SceneGalleryTile::Metrics {
    int padding;
    int badge;
    int mark;
    QFont title;
    QFont subtitle;
    QFont tag;
    int maxSubtitleLines;
};

// The entry is moved into m_entry, so the body must read the member; the parameter has been
// emptied by then.
SceneGalleryTile::SceneGalleryTile(SceneCatalogEntry entry, bool compact, QWidget* parent)
    : QAbstractButton(parent), m_entry(std::move(entry)), m_compact(compact) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_entry.title);
    setText(m_entry.title);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Built anew on each call from the widget's current font(), so a changed font shows up in the next
// measurement and the next paint.
SceneGalleryTile::Metrics SceneGalleryTile::metrics() const {
    return Metrics{
        .padding = m_compact ? 14 : 16,
        .badge = m_compact ? 36 : 44,
        .mark = m_compact ? 22 : 26,
        .title = (m_compact ? AppFonts::kBold14 : AppFonts::kBold16).applyTo(font()),
        .subtitle = AppFonts::kRegular12.applyTo(font()),
        .tag = AppFonts::kSceneTag.applyTo(font()),
        .maxSubtitleLines = m_compact ? 4 : 6,
    };
}

int SceneGalleryTile::heightForWidth(int width) const {
    const Metrics m = metrics();
    // What is left after both paddings, the badge, the mark and the two gaps beside the column. A
    // compact tile 360 wide gets 360 - 28 - 36 - 22 - 24 = 250. The lower bound of 1 covers widths
    // smaller than the fixed parts.
    const int column = std::max(1, width - 2 * m.padding - m.badge - m.mark - 2 * kColumnGap);
    const int subtitle =
        static_cast<int>(subtitleLines(m_entry.subtitle, m.subtitle, column, m.maxSubtitleLines).size()) *
        QFontMetrics(m.subtitle).lineSpacing();
    const std::vector<QRect> tags = tagRects(m_entry.tags(), QFontMetrics(m.tag), column);
    // Adds up the same steps by which paintEvent() moves y. QRect::bottom() is the last row inside
    // the rectangle, hence the + 1 to get a height.
    const int content = QFontMetrics(m.title).height() + kTitleGap + subtitle + kTagsGap + tags.back().bottom() + 1;
    // The badge sets the minimum, so a tile with little text still encloses it.
    return std::max(m.badge, content) + 2 * m.padding;
}

QSize SceneGalleryTile::sizeHint() const {
    constexpr int kHintWidth = 360;
    return {kHintWidth, heightForWidth(kHintWidth)};
}

void SceneGalleryTile::paintEvent(QPaintEvent*) {
    const Metrics m = metrics();
    const bool available = m_entry.available;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor card = QColor::fromRgba(available ? AppColors::kSceneTile : AppColors::kSceneTileUnavailable);
    // Pressed is tested first because the pointer is normally still over the tile then, and hover
    // would otherwise win.
    if (isDown()) {
        card = card.lighter(125);
    } else if (underMouse()) {
        card = card.lighter(112);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(QRectF(rect()), AppRadii::kCorner14, AppRadii::kCorner14);

    // The badge.
    const QRect badge(m.padding, m.padding, m.badge, m.badge);
    painter.setBrush(QColor::fromRgba(available ? AppColors::kSceneBadge : AppColors::kSceneBadgeUnavailable));
    painter.drawEllipse(badge);
    if (available) {
        painter.setFont((m_compact ? AppFonts::kBold13 : AppFonts::kBold15).applyTo(font()));
        painter.setPen(QColor::fromRgba(AppColors::kWhite));
        painter.drawText(badge, Qt::AlignCenter,
                         m_entry.index ? QString::number(*m_entry.index) : QString::fromUtf8("·"));
    } else {
        const QPainterPath glyph =
            m_entry.source == SceneGallerySource::llmGenerate ? scene_icons::thinkingHead() : scene_icons::magicWand();
        // Integer arithmetic: a compact badge of 36 gives an icon of 20, a full one of 44 gives
        // 24.
        const int icon = m.badge * 5 / 9;
        glyphIcon(glyph, AppColors::withAlpha(AppColors::kWhite, 0.8))
            .paint(&painter, QRect(badge.center() - QPoint(icon / 2, icon / 2), QSize(icon, icon)));
    }

    // The mark at the right.
    const QRect mark(width() - m.padding - m.mark, (height() - m.mark) / 2, m.mark, m.mark);
    if (available) {
        glyphIcon(app_glyphs::play(), QColor::fromRgba(AppColors::kScenePlay)).paint(&painter, mark);
    } else {
        glyphIcon(scene_icons::lockClock(), AppColors::withAlpha(AppColors::kWhite, kLockOpacity))
            .paint(&painter, mark);
    }

    // The column: title, subtitle, tags.
    const int left = badge.right() + 1 + kColumnGap;
    // Works out to the same width as the column in heightForWidth(). If the two differed, the
    // subtitle or the tags could wrap into more rows than the height allows for.
    const int column = std::max(1, mark.left() - kColumnGap - left);
    int y = m.padding;
    const QFontMetrics title(m.title);
    painter.setFont(m.title);
    painter.setPen(available ? QColor::fromRgba(AppColors::kWhite)
                             : AppColors::withAlpha(AppColors::kWhite, kUnavailableTitleOpacity));
    painter.drawText(QRect(left, y, column, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(m_entry.title, Qt::ElideRight, column));
    y += title.height() + kTitleGap;

    const QFontMetrics subtitle(m.subtitle);
    painter.setFont(m.subtitle);
    painter.setPen(AppColors::withAlpha(AppColors::kWhite, kTileSubtitleOpacity));
    for (const QString& line : subtitleLines(m_entry.subtitle, m.subtitle, column, m.maxSubtitleLines)) {
        painter.drawText(QRect(left, y, column, subtitle.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        // Advances by lineSpacing(), as the measurement does, although each line is drawn in a box
        // of the font's height().
        y += subtitle.lineSpacing();
    }
    y += kTagsGap;

    painter.setFont(m.tag);
    const auto tags = m_entry.tags();
    const std::vector<QRect> rects = tagRects(tags, QFontMetrics(m.tag), column);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // tagRects() counts from the origin, so each chip is shifted to the column's left edge and
        // to the y reached below the subtitle.
        const QRect chip = rects[i].translated(left, y);
        const SceneTagColors colours = sceneTagChipColors(tags[i], !available);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.block);
        painter.drawRoundedRect(QRectF(chip), AppRadii::kCorner6, AppRadii::kCorner6);
        painter.setPen(colours.ink);
        painter.drawText(chip, Qt::AlignCenter, tags[i]);
    }
}

#include "moc_scene_gallery_tile.cpp"
