/*
 * Turns one device's JSON record into a fixed column of labels. The record is first converted to
 * ready display lines, and the widget code then only decides their order, font and colour.
 * Everything is built in the constructor and neither the record nor the lines are kept, so a
 * changed record needs a new card. Painting adds just the background.
 */
#include "infer_report/ui/telemetry_device_card_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "infer_report/telemetry_device_card.h"
#include "infer_report/ui/telemetry_card_paint.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kMarkSide = 18;

// Title over subtitle at the left, the agreement mark at the right. The stretch on the texts keeps
// the marks of all rows aligned at the card's edge.
QWidget* runRow(const telemetry_device_card::RunRow& run, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(plainLabel(run.title, AppFonts::kRegular12, QColor::fromRgba(AppColors::kWhite), row));
    texts->addWidget(plainLabel(run.subtitle, AppFonts::kRegular11, QColor::fromRgba(AppColors::kTelemetryDim), row));
    line->addLayout(texts, 1);
    auto* mark = new QLabel(row);
    const QPainterPath glyph = run.agreement ? app_glyphs::check() : telemetry_glyphs::warning();
    const QRgb ink = run.agreement ? AppColors::kTelemetryOk : AppColors::kTelemetryMismatch;
    mark->setPixmap(glyphIcon(glyph, QColor::fromRgba(ink)).pixmap(kMarkSide, kMarkSide));
    // The mark is a bare pixmap, so a screen reader would have nothing to read without this name.
    mark->setAccessibleName(run.agreement ? QStringLiteral("agree") : QStringLiteral("disagree"));
    line->addWidget(mark, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

TelemetryDeviceCardView::TelemetryDeviceCardView(const KessalJson& device, QWidget* parent) : QWidget(parent) {
    // Held in a local for the whole constructor, because the loop over the runs below refers into
    // it.
    const telemetry_device_card::Lines lines = telemetry_device_card::deviceCardLines(device);
    const QColor white = QColor::fromRgba(AppColors::kWhite);
    const QColor dim = QColor::fromRgba(AppColors::kTelemetryDim);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(plainLabel(lines.title, AppFonts::kBold14, white, this));
    column->addWidget(plainLabel(lines.platform, AppFonts::kRegular12, dim, this));
    // The list fixes the display order. An absent line adds no label, so it leaves neither a blank
    // line nor extra spacing.
    for (const std::optional<QString>& small : {lines.hardware, lines.model, lines.webgpu}) {
        if (small) {
            column->addWidget(plainLabel(*small, AppFonts::kRegular11, dim, this));
        }
    }
    if (lines.detail) {
        column->addWidget(plainLabel(*lines.detail, AppFonts::kRegular12, white, this));
    }
    for (const telemetry_device_card::RunRow& run : lines.runs) {
        column->addWidget(runRow(run, this));
    }
}

void TelemetryDeviceCardView::paintEvent(QPaintEvent*) {
    paintTelemetryCard(this);
}

#include "moc_telemetry_device_card_view.cpp"
