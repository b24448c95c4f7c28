/*
 * Shows a label over a count on a hand-painted capsule. setState() is the one way to change it: it
 * stores the selection, recolours both texts through style sheets and asks for a repaint, in which
 * paintEvent() picks the fill and border to match. The constructor ends with that call, so a new
 * pill is already styled, unselected and at zero.
 */
#include "echo/ui/echo_emoji_power_pill.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "echo/ui/echo_theme.h"

namespace {

QLabel* echoPillText(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void echoPillInk(QLabel* label, const QColor& ink, const AppTextStyle& style) {
    label->setStyleSheet(QString("color: %1; %2").arg(AppColors::css(ink), style.css()));
}

}  // namespace

EchoEmojiPowerPill::EchoEmojiPowerPill(const QString& label, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_label(echoPillText("pillLabel")), m_count(echoPillText("pillCount")) {
    // Kept as the button's text too, because setState() builds the accessible name from it;
    // paintEvent() does not draw it, so it appears once.
    setText(label);
    m_label->setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->addWidget(m_count);
    setState(0, false);
}

void EchoEmojiPowerPill::setState(std::int64_t count, bool selected) {
    m_selected = selected;
    m_count->setText(QString::number(count));
    echoPillInk(m_label, AppColors::withAlpha(AppColors::kWhite, selected ? 0.95 : 0.5), AppFonts::kBold12);
    QColor countInk = m_color;
    // The count keeps the pill's hue in both states and just fades to 60 percent when unselected.
    countInk.setAlphaF(selected ? 1.0f : 0.6f);
    echoPillInk(m_count, countInk, AppFonts::kEchoPillCount);
    setAccessibleName(text() + " " + QString::number(count));
    update();
}

void EchoEmojiPowerPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    // Half the height as radius makes the ends semicircles: a pill 40 pixels tall has a box of 39
    // and a radius of 19.5.
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = m_color, border = m_color;
    fill.setAlphaF(0.16f);
    border.setAlphaF(0.6f);
    painter.fillPath(shape, m_selected ? fill : AppColors::withAlpha(AppColors::kWhite, 0.04));
    painter.setPen(QPen(m_selected ? border : AppColors::withAlpha(AppColors::kWhite, 0.08), 1));
    painter.drawPath(shape);
}

#include "moc_echo_emoji_power_pill.cpp"
