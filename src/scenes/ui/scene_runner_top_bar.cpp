/*
 * Holds the back button and a replaceable trailing widget in a row, and paints the shade and the
 * title itself. The title is no child widget, so paintEvent() has to keep it clear of both ends by
 * reading their current widths.
 */
#include "scenes/ui/scene_runner_top_bar.h"

#include <utility>

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

#include "scenes/ui/scenes_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"

namespace {

constexpr int kSide = 8;

}  // namespace

SceneRunnerTopBar::SceneRunnerTopBar(QString title, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_row(new QHBoxLayout(this)), m_back(new QToolButton(this)) {
    setFixedHeight(kHeight);
    m_row->setContentsMargins(kSide, 0, kSide, 0);
    m_back->setIcon(glyphIcon(menu_icons::backArrow(), QColor::fromRgba(AppColors::kWhite)));
    m_back->setIconSize(QSize(22, 22));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedWidth(kSlotWidth);
    connect(m_back, &QToolButton::clicked, this, &SceneRunnerTopBar::backClicked);
    m_row->addWidget(m_back);
    m_row->addStretch(1);
    m_trailing = new QWidget(this);
    m_trailing->setFixedWidth(kSlotWidth);
    m_row->addWidget(m_trailing);
}

void SceneRunnerTopBar::setTrailing(QWidget* widget) {
    // A minimum, not a fixed width, so a wider widget may grow beyond the slot.
    widget->setMinimumWidth(kSlotWidth);
    // replaceWidget() hands back the old layout item, which the caller must delete. That doesn't
    // delete the widget in it, so the next line does, and a pointer taken from trailing() earlier
    // is then invalid.
    delete m_row->replaceWidget(m_trailing, widget);
    delete m_trailing;
    m_trailing = widget;
    m_trailing->show();
}

void SceneRunnerTopBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor::fromRgba(AppColors::kSceneRunnerBarShade));
    shade.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), shade);

    // The title is centred on the bar, between the slots of equal width at both ends.
    const int inset = kSide + std::max(m_back->width(), m_trailing->width()) + kSide;
    // The wider end sets the inset on both sides, which keeps the title centred. With both ends 48
    // wide it is 8 + 48 + 8 = 64, leaving 232 of a bar 360 wide.
    const QRect text = rect().adjusted(inset, 0, -inset, 0);
    const QFont font = AppFonts::kBold16.applyTo(this->font());
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(AppColors::kWhite));
    painter.drawText(text, Qt::AlignCenter, QFontMetrics(font).elidedText(m_title, Qt::ElideRight, text.width()));
}

#include "moc_scene_runner_top_bar.cpp"
