/*
 * Lays out a numbered badge, a title row, a description and the caller's body widget on a card
 * whose border and badge are painted by hand. The done and active flags live in the card alone:
 * the badge points back to it and reads them when it paints. The pipeline rules turn the flags
 * into tones, and setFlags() schedules a repaint of both widgets.
 */
#include "models/ui/pipeline_step_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "models/ui/models_theme.h"
#include "models/ui/pipeline_look.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kBadgeSide = 28;
constexpr int kCheckSide = 18;

// The step's number on a disc in the step's colour.
class StepBadge : public QWidget {
public:
    // The card passes itself in while its own members are still being initialised, before the
    // flags have their values. The constructor may therefore only store the pointer; the flags are
    // first read in paintEvent().
    StepBadge(int number, const PipelineStepCard* card) : m_number(number), m_card(card) {
        setFixedSize(kBadgeSide, kBadgeSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink =
            pipeline_look::toneColor(model_pipeline::stepBadgeTone(m_card->isDone(), m_card->isActive()));
        QColor fill = ink;
        fill.setAlphaF(0.22);
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(fill);
        // Half of the 1.5 pen lies outside the outline, so an inset of 1 keeps the ring within the
        // 28-pixel square.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setFont(AppFonts::kBold12.applyTo(font()));
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    const PipelineStepCard* m_card;
};

}  // namespace

PipelineStepCard::PipelineStepCard(int number, QWidget* body, QWidget* parent)
    : QWidget(parent),
      m_badge(new StepBadge(number, this)),
      m_title(pipeline_look::label({}, AppFonts::kBold14, QColor::fromRgba(AppColors::kWhite), true)),
      m_check(new QLabel),
      m_description(
          pipeline_look::label({}, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.6), true)) {
    m_title->setObjectName("stepTitle");
    m_description->setObjectName("stepDescription");
    m_check->setPixmap(
        glyphIcon(app_glyphs::boldCheck(), QColor::fromRgba(AppColors::kChatGreen)).pixmap(kCheckSide, kCheckSide));
    // Hidden explicitly, because a first setFlags(false, false) equals the initial flags and
    // returns before it reaches the check mark.
    m_check->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(m_badge, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_check, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    column->addWidget(m_description);
    // A step may have no body. A given one becomes a child of the card once the column joins the
    // row, and is deleted with it.
    if (body != nullptr) {
        column->addSpacing(6);
        column->addWidget(body);
    }
    row->addLayout(column, 1);
}

void PipelineStepCard::setTexts(const QString& title, const QString& description) {
    m_title->setText(title);
    m_description->setText(description);
}

void PipelineStepCard::setFlags(bool done, bool active) {
    if (done == m_done && active == m_active) {
        return;
    }
    m_done = done;
    m_active = active;
    m_check->setVisible(done);
    update();
    m_badge->update();
}

QString PipelineStepCard::title() const {
    return m_title->text();
}

void PipelineStepCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<model_pipeline::Tone> tone = model_pipeline::stepBorderTone(m_done, m_active);
    const QColor border = tone ? pipeline_look::toneColor(*tone) : AppColors::withAlpha(AppColors::kWhite, 0.08);
    painter.setPen(QPen(border, m_active ? 1.5 : 1.0));
    painter.setBrush(QColor::fromRgba(AppColors::kChatCard));
    // The inset is half of the wider, active pen: on a card 200 wide the outline runs from 0.75 to
    // 199.25 and the stroke fills 0 to 200. Using it for both pens keeps the outline in place when
    // the step becomes active.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), AppRadii::kCorner12,
                            AppRadii::kCorner12);
}

#include "moc_pipeline_step_card.cpp"
