/*
 * Paints a rounded, bordered box behind whatever callers add to its column layout.
 */
#include "onboarding/ui/onboarding_panel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "widgets/shared_look.h"

OnboardingPanel::OnboardingPanel(QColor fill, QColor border, int inset, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(0);
}

void OnboardingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 1.0));
    painter.setBrush(m_fill);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border inside the
    // widget and on pixel boundaries.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_onboarding_panel.cpp"
