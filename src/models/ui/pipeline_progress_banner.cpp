/*
 * Shows one running job as a row of texts over a progress bar, on a card painted in faint amber.
 * setTask() turns the task's JSON into a view through the pipeline rules and writes that view
 * straight into the child widgets, which are the only place the state is kept. The getters read it
 * back from those widgets, so they report what the last setTask() put there. A click on Reset is
 * only passed on as resetRequested(); the banner changes nothing itself.
 */
#include "models/ui/pipeline_progress_banner.h"

#include <cmath>
#include <optional>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "models/model_pipeline_rules.h"
#include "models/ui/models_theme.h"
#include "models/ui/pipeline_look.h"
#include "widgets/app_spinner.h"

namespace {

// QProgressBar counts in integers, so a fraction is scaled to thousandths.
constexpr int kBarSteps = 1000;
constexpr int kBarHeight = 8;
constexpr int kSpinnerSide = 16;

}  // namespace

PipelineProgressBanner::PipelineProgressBanner(QWidget* parent)
    : QWidget(parent),
      m_headline(pipeline_look::label({}, AppFonts::kDemiBold13, QColor::fromRgba(AppColors::kWhite))),
      m_percent(pipeline_look::label({}, AppFonts::kDemiBold13, QColor::fromRgba(AppColors::kChatAmber))),
      m_bar(new QProgressBar),
      m_detail(pipeline_look::label({}, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.5), true)) {
    m_headline->setObjectName("bannerHeadline");
    m_percent->setObjectName("bannerPercent");
    m_detail->setObjectName("bannerDetail");
    // A long file name gives way to the percentage and Reset.
    m_headline->setMinimumWidth(0);
    // Ignored drops the text's width from the layout's reckoning; the stretch of 1 in the row then
    // gives the label whatever space is left over.
    m_headline->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 8, 10);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new AppSpinner(QColor::fromRgba(AppColors::kChatAmber), kSpinnerSide));
    row->addWidget(m_headline, 1);
    row->addWidget(m_percent);
    auto* reset = new QPushButton(QStringLiteral("Reset"));
    reset->setObjectName("bannerReset");
    reset->setProperty("buttonRole", "text");
    reset->setCursor(Qt::PointingHandCursor);
    connect(reset, &QPushButton::clicked, this, &PipelineProgressBanner::resetRequested);
    row->addWidget(reset);
    column->addLayout(row);

    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setStyleSheet(QString("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                 "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                             .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.1)),
                                  AppColors::css(QColor::fromRgba(AppColors::kChatAmber))));
    column->addWidget(m_bar);
    column->addWidget(m_detail);
}

void PipelineProgressBanner::setTask(const KessalJson& task) {
    const model_pipeline::Banner view = model_pipeline::banner(task);
    m_headline->setText(view.headline);
    // A tooltip may take its text for rich text. The conversion escapes markup characters, so a
    // name with angle brackets appears literally, and it lets a long headline wrap.
    m_headline->setToolTip(Qt::convertFromPlainText(view.headline, Qt::WhiteSpaceNormal));
    m_percent->setText(view.percent);
    if (view.barValue) {
        m_bar->setRange(0, kBarSteps);
        // A fraction of 0.4567 becomes step 457, and barValue() then returns 0.457. The range is
        // set each time because an earlier task may have left it at 0 to 0.
        m_bar->setValue(static_cast<int>(std::lround(*view.barValue * kBarSteps)));
    } else {
        // An empty range puts QProgressBar in its busy animation; barValue() recognises this state
        // by the maximum of 0.
        m_bar->setRange(0, 0);
    }
    m_detail->setText(view.detailLine);
    m_detail->setVisible(!view.detailLine.isEmpty());
}

QString PipelineProgressBanner::headline() const {
    return m_headline->text();
}

QString PipelineProgressBanner::percent() const {
    return m_percent->text();
}

QString PipelineProgressBanner::detailLine() const {
    // isHidden() reflects the label's own setVisible(false), not whether the banner is on screen,
    // so the line can be read before the banner is shown.
    return m_detail->isHidden() ? QString() : m_detail->text();
}

std::optional<double> PipelineProgressBanner::barValue() const {
    if (m_bar->maximum() == 0) {
        return std::nullopt;
    }
    return static_cast<double>(m_bar->value()) / kBarSteps;
}

void PipelineProgressBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kChatAmber, 0.35), 1.0));
    painter.setBrush(AppColors::withAlpha(AppColors::kChatAmber, 0.08));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_pipeline_progress_banner.cpp"
