/*
 * Lays out and paints the splash card: a centred column of logo disc, title, wrapped subtitle,
 * rule and maker row, with the audio pill in the top right corner. relayout() measures everything
 * and stores fonts, rectangles and baselines, which paintEvent() then only reads. The title and
 * the pill are child widgets that are given a geometry here and are not drawn by paintEvent(). The
 * constructor and each resize run relayout(), while setMuted() only updates and places the pill.
 */
#include "app/ui/splash_content.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

#include "app/packaged_assets.h"
#include "app/ui/audio_icons.h"
#include "app/ui/shell_theme.h"
#include "app/ui/zarnik_text.h"
#include "app/ui/zozizadivo_audio_toggle.h"

namespace {

constexpr const char* kTitle = "zozizadivo";
constexpr const char* kSubtitle = "Pocket entities · zarniky memory · on-device AI";
constexpr const char* kMakerCredit = "VELLOQUIN LABS";
constexpr const char* kMakerTagline = "Small models, big worlds";
constexpr const char* kLogoAsset = "assets/logo.png";
constexpr const char* kMakerLogoAsset = "assets/velloquin_logo.png";

// Sizes that differ between the compact and the regular card.
struct CardMetrics {
    // Used for both the top and the right distance of the pill.
    int pillInset;
    int sideInset;
    int disc;
    int gapAfterDisc;
    AppTextStyle title;
    int gapAfterTitle;
    AppTextStyle subtitle;
    int gapAfterSubtitle;
    int gapAfterRule;
};

// Values match the fields of CardMetrics by position, so a change of order there has to be
// repeated in both lines.
constexpr CardMetrics kCompact{18, 28, 124, 22, AppFonts::kSplashTitleCompact, 14, AppFonts::kRegular13, 28, 22};
constexpr CardMetrics kRegular{24, 36, 144, 28, AppFonts::kSplashTitle, 16, AppFonts::kRegular14, 34, 26};

// A regular card reaches this width at 592 (520 + 2 * 36); beyond that only the margins grow.
constexpr int kMaxColumnWidth = 520;
constexpr double kTitleLineHeight = 0.96;
// A multiple of the font's pixel size, not of its measured height.
constexpr double kSubtitleLineHeight = 1.4;
// Taken off each side: the regular disc of 144 leaves a box of 108 for the logo.
constexpr int kDiscImageInset = 18;
constexpr QSizeF kRuleSize{200, 1};
constexpr int kMakerLogoSize = 28;
constexpr int kMakerGap = 12;
constexpr int kMakerLineGap = 4;

const QColor kDiscBorder = AppColors::withAlpha(AppColors::kWhite, 0.10);
const QColor kSubtitleColor = AppColors::withAlpha(AppColors::kWhite, 0.72);
const QColor kCreditColor = AppColors::withAlpha(AppColors::kWhite, 0.92);
const QColor kTaglineColor = AppColors::withAlpha(AppColors::kWhite, 0.58);

QPixmap loadImage(const char* asset) {
    const QString file = packaged_assets::path(QString::fromLatin1(asset));
    // A missing or unreadable image ends as a null pixmap. paintEvent() then skips it, while the
    // layout keeps its place empty.
    return file.isEmpty() ? QPixmap() : QPixmap(file);
}

// The image scaled to fit the box, centred, keeping its aspect ratio.
QRectF fitted(const QPixmap& image, const QRectF& box) {
    if (image.isNull()) {
        return {};
    }
    // An image of 200 x 100 in a box of 108 x 108 becomes 108 x 54 and starts 27 below the top of
    // the box.
    QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return {box.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

// The baseline of a line of text whose line box starts at top, with the glyphs centred in the box.
double baselineIn(double top, double lineBox, const QFontMetricsF& metrics) {
    // In a line box of 20 with ascent 12 and descent 4, the spare 4 is split evenly and the
    // baseline lies at top + 14.
    return top + (lineBox - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
}

}  // namespace

SplashContent::SplashContent(bool muted, std::function<void()> toggleMute, QWidget* parent)
    : QWidget(parent),
      m_title(new ZarnikText(QString::fromLatin1(kTitle), {}, {}, {}, this)),
      m_pill(new ZoziZadivoAudioToggle(!muted, std::move(toggleMute), QStringLiteral("Audio On"),
                                       QStringLiteral("Audio Off"), audio_icons::speakerWithWaves(),
                                       audio_icons::speakerCrossedOut(), this)),
      m_logo(loadImage(kLogoAsset)),
      m_makerLogo(loadImage(kMakerLogoAsset)) {
    // Fills the stored rectangles and fonts from the initial size, so they are set before any
    // resize event.
    relayout();
}

void SplashContent::setMuted(bool muted) {
    m_pill->setOn(!muted);
    // The two labels can differ in width, so the pill is placed again to keep its right edge
    // fixed.
    placePill();
}

void SplashContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void SplashContent::placePill() {
    const CardMetrics& m = m_compact ? kCompact : kRegular;
    const QSize size = m_pill->sizeHint();
    // On a regular card 800 wide, a pill 100 wide starts at 676 and ends 24 before the right edge.
    m_pill->setGeometry(width() - m.pillInset - size.width(), m.pillInset, size.width(), size.height());
}

void SplashContent::relayout() {
    // Settled before placePill(), which picks its inset by this flag.
    m_compact = width() < kCompactBelowWidth;
    const CardMetrics& m = m_compact ? kCompact : kRegular;
    placePill();

    // The outer max matters for very narrow cards: a width of 50 less 2 * 28 would be -6 and
    // becomes 0.
    const double columnWidth = std::max(0, std::min(kMaxColumnWidth, width() - 2 * m.sideInset));
    const double centreX = width() / 2.0;

    // The title's style first: its line box takes part in the column's height.
    m_title->setTextStyle({m.title.applyTo(font()), QColor::fromRgb(AppColors::kWhite), kTitleLineHeight});
    const QSize titleBox = m_title->lineBoxSize();

    // The subtitle, wrapped to the column.
    m_subtitleFont = m.subtitle.applyTo(font());
    const QFontMetricsF subtitleMetrics(m_subtitleFont);
    // At 14 pixels a regular line takes 19.6, at 13 pixels a compact one 18.2.
    const double subtitleLine = m.subtitle.pixelSize * kSubtitleLineHeight;
    // This layout only finds the line breaks and widths; paintEvent() draws the resulting strings
    // one by one.
    QTextLayout layout(QString::fromUtf8(kSubtitle), m_subtitleFont);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<std::pair<QString, double>> lines;  // text and width
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line is read, since this is what decides how much
        // text the line takes.
        line.setLineWidth(columnWidth);
        // The space at a break belongs to the line before it, and trimmed() drops it from the
        // drawn text.
        lines.emplace_back(layout.text().mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth());
    }
    layout.endLayout();
    const double subtitleHeight = subtitleLine * static_cast<double>(lines.size());

    // The maker row: logo, gap, and two left-aligned lines.
    m_creditFont = AppFonts::kSplashCredit.applyTo(font());
    m_taglineFont = AppFonts::kMedium11.applyTo(font());
    const QFontMetricsF creditMetrics(m_creditFont);
    const QFontMetricsF taglineMetrics(m_taglineFont);
    // Both lines start at the same left edge, so the wider one sets the width of the row.
    const double textWidth = std::max(creditMetrics.horizontalAdvance(QString::fromLatin1(kMakerCredit)),
                                      taglineMetrics.horizontalAdvance(QString::fromLatin1(kMakerTagline)));
    const double textHeight = creditMetrics.height() + kMakerLineGap + taglineMetrics.height();
    const double rowHeight = std::max<double>(kMakerLogoSize, textHeight);
    const double rowWidth = kMakerLogoSize + kMakerGap + textWidth;

    // Has to add up the same parts that y steps through below, or the column is no longer centred.
    // On a regular card the fixed parts make 249 (144 + 28 + 16 + 34 + 1 + 26); the title,
    // subtitle and maker row come on top.
    const double columnHeight = m.disc + m.gapAfterDisc + titleBox.height() + m.gapAfterTitle + subtitleHeight +
                                m.gapAfterSubtitle + kRuleSize.height() + m.gapAfterRule + rowHeight;
    // A column taller than the card starts at the top edge, so the excess is lost at the bottom
    // and not at the disc.
    double y = std::max(0.0, (height() - columnHeight) / 2);

    m_disc = QRectF(centreX - m.disc / 2.0, y, m.disc, m.disc);
    y += m.disc + m.gapAfterDisc;

    const QMargins overflow = m_title->overflow();
    // The title widget is larger than its line box by the overflow on each side. Moving it left
    // and up by that much centres the line box itself, and y then advances by the line box alone,
    // so the overflow does not widen the gaps.
    m_title->setGeometry(static_cast<int>(std::lround(centreX - titleBox.width() / 2.0)) - overflow.left(),
                         static_cast<int>(std::lround(y)) - overflow.top(),
                         titleBox.width() + overflow.left() + overflow.right(),
                         titleBox.height() + overflow.top() + overflow.bottom());
    y += titleBox.height() + m.gapAfterTitle;

    m_subtitleLines.clear();
    for (const auto& [text, lineWidth] : lines) {
        // Each line is centred by its own width: on a card 800 wide, a line of 300 starts at 250.
        m_subtitleLines.push_back({text, {centreX - lineWidth / 2, baselineIn(y, subtitleLine, subtitleMetrics)}});
        y += subtitleLine;
    }
    y += m.gapAfterSubtitle;

    m_rule = QRectF(centreX - kRuleSize.width() / 2, y, kRuleSize.width(), kRuleSize.height());
    y += kRuleSize.height() + m.gapAfterRule;

    const double rowLeft = centreX - rowWidth / 2;
    // The logo and the text block are each centred in the row's height, so whichever is lower sits
    // in the middle of the other.
    m_makerLogoRect = QRectF(rowLeft, y + (rowHeight - kMakerLogoSize) / 2, kMakerLogoSize, kMakerLogoSize);
    const double textLeft = rowLeft + kMakerLogoSize + kMakerGap;
    const double textTop = y + (rowHeight - textHeight) / 2;
    // drawText() needs baselines, so each line's ascent is added to its top.
    m_credit = {QString::fromLatin1(kMakerCredit), {textLeft, textTop + creditMetrics.ascent()}};
    m_tagline = {QString::fromLatin1(kMakerTagline),
                 {textLeft, textTop + creditMetrics.height() + kMakerLineGap + taglineMetrics.ascent()}};
    update();
}

void SplashContent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    // Logo disc: a faint cyan glow inside a hairline ring, the logo inset within.
    QRadialGradient glow(m_disc.center(), m_disc.width() / 2);
    // The radius is half the disc, so the glow has faded out completely where the ring is drawn.
    glow.setColorAt(0, QColor::fromRgba(AppColors::kSplashGlow));
    glow.setColorAt(1, AppColors::withAlpha(AppColors::kSplashGlow, 0.0));
    painter.setPen(QPen(kDiscBorder, 1));
    painter.setBrush(glow);
    // A pen of width 1 reaches half a pixel to either side of its path; the inset keeps the ring
    // inside m_disc.
    painter.drawEllipse(m_disc.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF logoBox = m_disc.adjusted(kDiscImageInset, kDiscImageInset, -kDiscImageInset, -kDiscImageInset);
    if (!m_logo.isNull()) {
        painter.drawPixmap(fitted(m_logo, logoBox), m_logo, QRectF(m_logo.rect()));
    }

    painter.setFont(m_subtitleFont);
    painter.setPen(kSubtitleColor);
    for (const TextLine& line : m_subtitleLines) {
        painter.drawText(line.baseline, line.text);
    }

    // Both ends share one y, so the colour changes only along the line. It fades out at both ends;
    // over a width of 200, cyan peaks at about 67 and violet at about 133.
    QLinearGradient rule(m_rule.left(), 0, m_rule.right(), 0);
    rule.setColorAt(0, Qt::transparent);
    rule.setColorAt(1.0 / 3, QColor::fromRgba(AppColors::kSplashRuleCyan));
    rule.setColorAt(2.0 / 3, QColor::fromRgba(AppColors::kSplashRuleViolet));
    rule.setColorAt(1, Qt::transparent);
    painter.fillRect(m_rule, rule);

    if (!m_makerLogo.isNull()) {
        painter.drawPixmap(fitted(m_makerLogo, m_makerLogoRect), m_makerLogo, QRectF(m_makerLogo.rect()));
    }
    painter.setFont(m_creditFont);
    painter.setPen(kCreditColor);
    painter.drawText(m_credit.baseline, m_credit.text);
    painter.setFont(m_taglineFont);
    painter.setPen(kTaglineColor);
    painter.drawText(m_tagline.baseline, m_tagline.text);
}

#include "moc_splash_content.cpp"
