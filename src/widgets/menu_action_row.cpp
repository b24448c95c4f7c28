/*
 * Measures, wraps and paints one menu row. heightForWidth() wraps the subtitle with
 * subtitleLines(), and painting calls the same function at the actual width, so both follow the
 * same line breaks. Both rest on textWidth(), and the painted positions repeat the paddings
 * counted there and in the height, so measuring and painting have to change together.
 */
#include "widgets/menu_action_row.h"

#include <algorithm>
#include <utility>

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "widgets/app_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"

namespace {

constexpr int kRowPadX = 14;
constexpr int kRowPadY = 12;
// Text starts where the divider does: the badge ends at 14 + 2 * 17 = 48, which leaves 8 px before
// 56.
constexpr int kRowTextLeft = MenuActionRow::kDividerIndentLeft;
constexpr int kRowChevron = 18;
constexpr int kRowChevronGap = 8;
constexpr int kRowLineGap = 2;
constexpr int kRowSubtitleLines = 2;
constexpr int kRowIconSize = 18;

}  // namespace

MenuActionRow::MenuActionRow(const QPainterPath& icon, QColor accent, QColor iconColor, const QString& title,
                             const QString& subtitle, std::function<void()> onTap, bool showDivider, QWidget* parent)
    : QAbstractButton(parent),
      m_icon(glyphIcon(icon, iconColor)),
      m_accent(accent),
      m_title(title),
      m_subtitle(subtitle),
      m_showDivider(showDivider) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An empty function is allowed; a tap then calls nothing here.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

QFont MenuActionRow::titleFont() const {
    return AppFonts::kDemiBold15.applyTo(font());
}

QFont MenuActionRow::subtitleFont() const {
    return AppFonts::kRegular12.applyTo(font());
}

int MenuActionRow::textWidth(int rowWidth) const {
    // At 360 px the text gets 360 - 56 - 8 - 18 - 14 = 264; a row too narrow for text gets 0, not
    // a negative width.
    return std::max(0, rowWidth - kRowTextLeft - kRowChevronGap - kRowChevron - kRowPadX);
}

QString MenuActionRow::shownTitle() const {
    return QFontMetrics(titleFont()).elidedText(m_title, Qt::ElideRight, textWidth(width()));
}

QStringList MenuActionRow::subtitleLines(int rowWidth) const {
    const int lineWidth = textWidth(rowWidth);
    QStringList lines;
    // No lines when there is no width for them, so such a row is measured for its title alone.
    if (m_subtitle.isEmpty() || lineWidth <= 0) {
        return lines;
    }
    const QFont font = subtitleFont();
    QTextLayout layout(m_subtitle, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the text breaks, so it has to be set before the line's length is
        // read and before the next line is made.
        line.setLineWidth(lineWidth);
        if (lines.size() == kRowSubtitleLines - 1) {
            // The last line allowed takes the rest, cut to fit.
            const QString rest = m_subtitle.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, lineWidth);
            break;
        }
        // A wrapped line keeps the space it broke at, hence the trim.
        lines << m_subtitle.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList MenuActionRow::shownSubtitle() const {
    return subtitleLines(width());
}

int MenuActionRow::heightForWidth(int width) const {
    const int lines = static_cast<int>(subtitleLines(width).size());
    const int text = QFontMetrics(titleFont()).height() + (lines > 0 ? kRowLineGap : 0) +
                     lines * QFontMetrics(subtitleFont()).height();
    // With an 18 px title and two 15 px subtitle lines the text is 18 + 2 + 30 = 50, so the row is
    // 50 + 24 + 1 = 75 with a divider; a title alone falls back to the badge's 34 and gives 59.
    return std::max(2 * kBadgeRadius, text) + 2 * kRowPadY + (m_showDivider ? 1 : 0);
}

QSize MenuActionRow::sizeHint() const {
    const int width = 360;
    return {width, heightForWidth(width)};
}

QSize MenuActionRow::minimumSizeHint() const {
    // The narrowest row has no room for text, 56 + 8 + 18 + 14 = 96, while the height is the one
    // for the hint's 360 px.
    return {kRowTextLeft + kRowChevronGap + kRowChevron + kRowPadX, heightForWidth(sizeHint().width())};
}

void MenuActionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divider's pixel row is left out, so fill, badge, text and chevron keep to the part above
    // it.
    const int body = height() - (m_showDivider ? 1 : 0);
    if (isDown() || underMouse()) {
        painter.fillRect(QRect(0, 0, width(), body), AppColors::withAlpha(AppColors::kWhite, isDown() ? 0.07 : 0.04));
    }

    const QPointF centre(kRowPadX + kBadgeRadius, body / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(m_accent.rgb(), 0.92));
    painter.drawEllipse(centre, kBadgeRadius, kBadgeRadius);
    const QRect iconBox(static_cast<int>(centre.x()) - kRowIconSize / 2,
                        static_cast<int>(centre.y()) - kRowIconSize / 2, kRowIconSize, kRowIconSize);
    m_icon.paint(&painter, iconBox);

    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const QStringList lines = shownSubtitle();
    const QFontMetrics titleMetrics(title);
    const QFontMetrics subtitleMetrics(subtitle);
    const int textHeight = titleMetrics.height() + (lines.isEmpty() ? 0 : kRowLineGap) +
                           static_cast<int>(lines.size()) * subtitleMetrics.height();
    int y = (body - textHeight) / 2;
    const int lineWidth = textWidth(width());
    painter.setFont(title);
    painter.setPen(QColor::fromRgb(AppColors::kWhite));
    painter.drawText(QRect(kRowTextLeft, y, lineWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownTitle());
    y += titleMetrics.height() + kRowLineGap;
    painter.setFont(subtitle);
    painter.setPen(AppColors::withAlpha(AppColors::kWhite, 0.55));
    for (const QString& line : lines) {
        painter.drawText(QRect(kRowTextLeft, y, lineWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += subtitleMetrics.height();
    }

    const QRect chevron(width() - kRowPadX - kRowChevron, (body - kRowChevron) / 2, kRowChevron, kRowChevron);
    glyphIcon(menu_icons::chevronRight(), AppColors::withAlpha(AppColors::kWhite, 0.35)).paint(&painter, chevron);

    if (m_showDivider) {
        // Drawn in the pixel row that heightForWidth() adds for it; at 360 px the line is 360 - 56
        // - 14 = 290 long.
        painter.fillRect(
            QRect(kDividerIndentLeft, body, std::max(0, width() - kDividerIndentLeft - kDividerIndentRight), 1),
            AppColors::withAlpha(AppColors::kWhite, 0.08));
    }
}

#include "moc_menu_action_row.cpp"
