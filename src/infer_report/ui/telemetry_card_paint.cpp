/*
 * Fills a widget's whole rectangle with the rounded card colour, without an outline; the QPainter
 * on the widget requires a paintEvent in progress.
 */
#include "infer_report/ui/telemetry_card_paint.h"

#include <QPainter>
#include <QWidget>

#include "infer_report/ui/telemetry_theme.h"

void paintTelemetryCard(QWidget* card) {
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppColors::kTelemetryCard));
    painter.drawRoundedRect(QRectF(card->rect()), AppRadii::kCorner12, AppRadii::kCorner12);
}
