/*
 * Paints a rounded card tinted with the tone of a model's overall pipeline state and fills it with
 * a status label, a size line and a row of dots. setEntry() gets the status and the dots from the
 * pipeline rules, folds their texts into a key and touches the widgets only when that key has
 * changed. It also stores the tone, which paintEvent() reads later for both fill and border, so a
 * rebuild ends in update().
 */
#include "models/ui/pipeline_overview_card.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "models/model_pipeline_rules.h"
#include "models/ui/models_theme.h"
#include "models/ui/pipeline_look.h"
#include "models/ui/pipeline_status_dot.h"
#include "widgets/wrap_layout.h"

PipelineOverviewCard::PipelineOverviewCard(QWidget* parent)
    : QWidget(parent),
      m_status(pipeline_look::label({}, AppFonts::kBold15, Qt::white, true)),
      m_size(pipeline_look::label({}, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55))),
      m_dots(new WrapLayout(14)) {
    m_status->setObjectName("overviewStatus");
    m_size->setObjectName("overviewSize");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(m_status);
    column->addWidget(m_size);
    m_dots->setContentsMargins(0, 2, 0, 0);
    column->addLayout(m_dots);
}

void PipelineOverviewCard::setEntry(const ModelCatalogEntry& entry, bool tested) {
    const model_pipeline::OverviewStatus status = model_pipeline::overviewStatus(entry, tested);
    const std::vector<model_pipeline::StatusDot> dots = model_pipeline::overviewDots(entry, tested);
    // A label "Ready", size "2 GB", HF on and Tested off give "Ready|2 GB|HF+|Tested-".
    QString key = status.label + '|' + QString::fromStdString(entry.approxSize);
    for (const model_pipeline::StatusDot& dot : dots) {
        key += '|' + dot.label + (dot.on ? '+' : '-');
    }
    if (key == m_shownKey) {
        return;
    }
    m_shownKey = key;
    m_tone = pipeline_look::toneColor(status.tone);
    m_status->setText(status.label);
    pipeline_look::recolor(m_status, AppFonts::kBold15, m_tone);
    m_size->setText(QString::fromStdString(entry.approxSize));
    m_size->setVisible(!entry.approxSize.empty());
    // takeAt() only detaches the item; the dot widget stays a child of the card and would remain
    // on screen if it were not deleted as well.
    while (QLayoutItem* item = m_dots->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const model_pipeline::StatusDot& dot : dots) {
        m_dots->addWidget(new PipelineStatusDot(dot.label, pipeline_look::toneColor(dot.tone), dot.on));
    }
    update();
}

QString PipelineOverviewCard::statusText() const {
    return m_status->text();
}

void PipelineOverviewCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_tone;
    fill.setAlphaF(0.08);
    QColor border = m_tone;
    border.setAlphaF(0.35);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(fill);
    // The pen is centred on the outline, so half a pixel of inset keeps the whole border inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_pipeline_overview_card.cpp"
