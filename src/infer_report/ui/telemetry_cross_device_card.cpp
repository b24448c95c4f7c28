/*
 * Builds a card that compares CPU and GPU outputs across devices, taking all its content from an
 * aggregate worked out beforehand. The constructor lays out the labels once and keeps no reference
 * to the aggregate, so new results need a new card. Overall verdicts come first, then a row per
 * sample, and both take their colour from the same helper. The background is painted separately,
 * beneath the child labels.
 */
#include "infer_report/ui/telemetry_cross_device_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "infer_report/telemetry_cross_device.h"
#include "infer_report/telemetry_device_card.h"
#include "infer_report/ui/telemetry_card_paint.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kVerdictIconSide = 18;

// Chips and verdict icons both take their colour here, so a match looks the same in the summary
// and in the sample rows.
QRgb verdictInk(bool ok) {
    return ok ? AppColors::kTelemetryOk : AppColors::kTelemetryMismatch;
}

// Title and counts are stacked at the left, with the two chips beside them. Children get the row
// as parent, so deleting the row frees them.
QWidget* sampleRow(const CrossDeviceSampleSummary& sample, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(plainLabel(telemetry_device_card::crossSampleTitle(sample), AppFonts::kRegular12,
                                QColor::fromRgba(AppColors::kWhite), row));
    texts->addWidget(plainLabel(telemetry_device_card::crossSampleCounts(sample), AppFonts::kRegular11,
                                QColor::fromRgba(AppColors::kTelemetryDim), row));
    // The texts take the stretch, which pushes the chips to the right edge whatever the title's
    // length.
    line->addLayout(texts, 1);
    line->addWidget(TelemetryCrossDeviceCard::chip(QStringLiteral("CPU"), sample.cpuMatch, row), 0, Qt::AlignVCenter);
    line->addWidget(TelemetryCrossDeviceCard::chip(QStringLiteral("GPU"), sample.gpuMatch, row), 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

TelemetryCrossDeviceCard::TelemetryCrossDeviceCard(const CrossDeviceAggregate& aggregate, QWidget* parent)
    : QWidget(parent) {
    const QColor dim = QColor::fromRgba(AppColors::kTelemetryDim);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(plainLabel(QStringLiteral("Cross-device isomorphic check"), AppFonts::kBold14,
                                 QColor::fromRgba(AppColors::kWhite), this));
    column->addWidget(plainLabel(QStringLiteral("Same model + samples: CPU outputs should match on every device; GPU "
                                                "outputs should match on every device."),
                                 AppFonts::kRegular12, dim, this));
    // With too few devices there is nothing to compare, so the card ends after this hint. Going on
    // would show a NO verdict or a YES that no comparison backs.
    if (!aggregate.crossDeviceReady) {
        column->addWidget(plainLabel(QStringLiteral("Need 2+ devices with results."), AppFonts::kRegular12, dim, this));
        return;
    }
    column->addWidget(verdictRow(QStringLiteral("All CPUs match"), aggregate.allCpuCrossAgree, this));
    column->addWidget(verdictRow(QStringLiteral("All GPUs match"), aggregate.allGpuCrossAgree, this));
    for (const CrossDeviceSampleSummary& sample : aggregate.crossDeviceSamples) {
        column->addWidget(sampleRow(sample, this));
    }
}

// Static and free of card state, so the file-local row builder can call it as well as code outside
// the class.
QLabel* TelemetryCrossDeviceCard::chip(const QString& label, bool ok, QWidget* parent) {
    const QRgb ink = verdictInk(ok);
    auto* tag = new QLabel(label, parent);
    tag->setTextFormat(Qt::PlainText);
    // The first arg call fills %1 and %2 together; each later call fills the lowest marker left,
    // so the radius goes to %3 and the font to %4. Reordering the calls would put values in the
    // wrong CSS properties.
    tag->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px; padding: 2px 8px; %4")
                           .arg(AppColors::css(AppColors::withAlpha(ink, 0.15)), AppColors::css(QColor::fromRgba(ink)))
                           .arg(AppRadii::kCorner8)
                           .arg(AppFonts::kDemiBold11.css()));
    return tag;
}

QWidget* TelemetryCrossDeviceCard::verdictRow(const QString& label, bool ok, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* icon = new QLabel(row);
    // The shape changes with the verdict as well as the colour, so the two outcomes can be told
    // apart without seeing colour.
    const QPainterPath glyph = ok ? app_glyphs::checkCircle() : telemetry_glyphs::errorOutline();
    icon->setPixmap(glyphIcon(glyph, QColor::fromRgba(verdictInk(ok))).pixmap(kVerdictIconSide, kVerdictIconSide));
    line->addWidget(icon);
    line->addWidget(plainLabel(telemetry_device_card::verdictText(label, ok), AppFonts::kRegular14,
                               QColor::fromRgba(AppColors::kWhite), row),
                    1);
    return row;
}

// Child labels paint after their parent, so the surface drawn here lies under the texts.
void TelemetryCrossDeviceCard::paintEvent(QPaintEvent*) {
    paintTelemetryCard(this);
}

#include "moc_telemetry_cross_device_card.cpp"
