/*
 * Shows one task's progress as percentage, amount, bar and a detail text cut to fit. setTask()
 * takes the ready texts from entity_share::downloadProgress() and keeps the detail uncut. Both
 * setTask() and resizeEvent() then call layOutDetail(), which cuts that kept text again for the
 * label's current width, so a wider panel brings back words that a narrower one dropped.
 */
#include "lan/ui/entity_share_download_panel.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include "lan/entity_share_rules.h"
#include "lan/ui/lan_theme.h"
#include "models/ai_task_record.h"

namespace {

// The text in at most two lines of `width`, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFont& font, int width) {
    // Before the first layout the label may have no width, and there is nothing to break against.
    if (width <= 0) {
        return text;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // Empty text yields no line at all.
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    // The line breaks only once it has a width, so textLength() must be read after this.
    first.setLineWidth(width);
    // The index of the first character that did not fit. If 12 of 40 characters fit, firstEnd is
    // 12 and the other 28 go to the second line, elided if they are too wide; at 40 of 40 the text
    // is returned unchanged.
    const int firstEnd = first.textStart() + first.textLength();
    layout.endLayout();
    if (firstEnd >= text.size()) {
        return text;
    }
    const QString rest = text.mid(firstEnd);
    return text.left(firstEnd).trimmed() + '\n' + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

}  // namespace

EntityShareDownloadPanel::EntityShareDownloadPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("shareDownloadPanel");
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and the radius off the child labels.
    setStyleSheet(QStringLiteral("#shareDownloadPanel { background: %1; border-radius: %2px; }")
                      .arg(AppColors::css(QColor::fromRgba(AppColors::kChatSheet)))
                      .arg(AppRadii::kCorner12));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    m_percent = new QLabel(this);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setStyleSheet(AppFonts::kSharePercent.css() +
                             QStringLiteral(" color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatCyan))));
    m_amount = new QLabel(this);
    m_amount->setTextFormat(Qt::PlainText);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setStyleSheet(AppFonts::kRegular12.css() +
                            QStringLiteral(" color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatMuted))));
    top->addWidget(m_percent);
    top->addWidget(m_amount, 1);
    column->addLayout(top);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    column->addWidget(m_bar);
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setStyleSheet(AppFonts::kRegular12.css() +
                            QStringLiteral(" color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kWhite))));
    column->addWidget(m_detail);
}

void EntityShareDownloadPanel::setTask(const AITaskRecord& task) {
    const entity_share::DownloadProgress progress = entity_share::downloadProgress(task);
    m_percent->setText(progress.percent);
    m_amount->setText(progress.amount);
    if (progress.fraction) {
        // The bar counts in thousandths, so a fraction of 0.4237 shows as 424. The range is set
        // again on each call because the other branch may have replaced it.
        m_bar->setRange(0, 1000);
        m_bar->setValue(static_cast<int>(std::lround(*progress.fraction * 1000)));
    } else {
        // An empty range makes QProgressBar show its busy animation.
        m_bar->setRange(0, 0);
    }
    m_detailText = progress.detail;
    layOutDetail();
}

QString EntityShareDownloadPanel::percentText() const {
    return m_percent->text();
}

QString EntityShareDownloadPanel::amountText() const {
    return m_amount->text();
}

void EntityShareDownloadPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutDetail();
}

void EntityShareDownloadPanel::layOutDetail() {
    // Measures with the same text style that the label's style sheet sets; with another font the
    // break would not match what is drawn.
    m_detail->setText(twoLines(m_detailText, AppFonts::kRegular12.applyTo(m_detail->font()), m_detail->width()));
}

#include "moc_entity_share_download_panel.cpp"
