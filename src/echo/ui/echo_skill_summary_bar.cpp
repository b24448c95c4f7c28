/*
 * Shows unlock progress as two texts, a hint line and a thin bar. The constructor builds and
 * styles the widgets with no text in the labels, and setSummary fills them all from one summary.
 * The count, the percentage and the bar therefore change together, while the hint comes ready-made
 * from the caller.
 */
#include "echo/ui/echo_skill_summary_bar.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "echo/echo_skill_rules.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kEchoSummaryIcon = 20;
// The bar's steps: fine enough for any ratio of the catalog.
constexpr int kEchoSummarySteps = 1000;

// The label starts empty and is returned without a parent; the layout it is later added to hands
// it to the bar widget.
QLabel* echoSummaryText(const AppTextStyle& style, const QColor& ink, const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QString("color: %1; %2").arg(AppColors::css(ink), style.css()));
    return label;
}

}  // namespace

EchoSkillSummaryBar::EchoSkillSummaryBar(QWidget* parent)
    : QWidget(parent),
      m_count(echoSummaryText(AppFonts::kBold14, AppColors::withAlpha(AppColors::kWhite, 0.95), "skillSummaryCount")),
      m_percent(
          echoSummaryText(AppFonts::kEchoSkillPercent, QColor::fromRgb(AppColors::kEchoCyan), "skillSummaryPercent")),
      m_hint(echoSummaryText(AppFonts::kRegular11, AppColors::withAlpha(AppColors::kWhite, 0.55), "skillSummaryHint")),
      m_bar(new QProgressBar) {
    auto* icon = new QLabel;
    icon->setPixmap(glyphIcon(echo_icons::construction(), QColor::fromRgb(AppColors::kEchoCyan))
                        .pixmap(kEchoSummaryIcon, kEchoSummaryIcon));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    top->addWidget(icon);
    // The stretch of 1 gives the count all spare width, which pushes the percentage to the right
    // edge.
    top->addWidget(m_count, 1);
    top->addWidget(m_percent);

    m_hint->setWordWrap(true);
    m_bar->setObjectName("skillSummaryBar");
    m_bar->setRange(0, kEchoSummarySteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    // The 3px radius is half the fixed height of 6, so groove and chunk get fully round ends.
    // Change the two together.
    m_bar->setStyleSheet(QString("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                 "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                             .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.08)),
                                  AppColors::css(QColor::fromRgb(AppColors::kEchoCyan))));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(m_hint);
    layout->addWidget(m_bar);
}

void EchoSkillSummaryBar::setSummary(const EchoSkillSummary& summary, const std::string& hint) {
    m_count->setText(QString::fromStdString(echoSkillSummaryCountText(summary)));
    m_percent->setText(QString::fromStdString(echoSkillSummaryPercentText(summary)));
    m_hint->setText(QString::fromStdString(hint));
    // The ratio is scaled to the bar's whole steps and rounded to the nearest one: 0.375 becomes
    // 375 of 1000. QProgressBar ignores a value outside its range, so a ratio above 1 would leave
    // the bar where it was.
    m_bar->setValue(static_cast<int>(std::lround(summary.ratio() * kEchoSummarySteps)));
}

#include "moc_echo_skill_summary_bar.cpp"
