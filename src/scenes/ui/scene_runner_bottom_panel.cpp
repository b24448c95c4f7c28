#include "scenes/ui/scene_runner_bottom_panel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "scenes/ui/scenes_theme.h"
#include "widgets/plain_label.h"

namespace {

// Little room above and below the pad: on a short window every row of the scene counts.
constexpr int kCardPaddingX = 14;
constexpr int kCardPaddingY = 8;
constexpr double kHintOpacity = 0.6;

}  // namespace

SceneRunnerBottomPanel::SceneRunnerBottomPanel(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_card = new QVBoxLayout;
    m_card->setContentsMargins(kCardPaddingX, kCardPaddingY, kCardPaddingX, kCardPaddingY);
    m_content = new QWidget(this);
    m_content->setFixedHeight(kEmptyHeight);
    m_card->addWidget(m_content);
    column->addLayout(m_card);
    QLabel* hint = plainLabel(QString::fromUtf8("WASD · drag to orbit · pinch to zoom"), AppFonts::kMedium12,
                              AppColors::withAlpha(AppColors::kWhite, kHintOpacity), this);
    hint->setWordWrap(false);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFixedHeight(kHintHeight);
    column->addWidget(hint);
}

void SceneRunnerBottomPanel::setContent(QWidget* widget) {
    delete m_card->replaceWidget(m_content, widget);
    delete m_content;
    m_content = widget;
    m_content->show();
}

void SceneRunnerBottomPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = AppRadii::kCorner18;
    const QRect cardArea = rect().adjusted(0, 0, 0, -kHintHeight);
    // The hint bar under the card, then the card, whose top corners are rounded and whose bottom runs on under it.
    painter.fillRect(rect().adjusted(0, cardArea.height(), 0, 0), QColor::fromRgba(AppColors::kScenePadCard));
    painter.setClipRect(cardArea);
    painter.setPen(QPen(QColor::fromRgba(AppColors::kFaintBorder), 1));
    painter.setBrush(QColor::fromRgba(AppColors::kScenePadCard));
    painter.drawRoundedRect(QRectF(cardArea).adjusted(0.5, 0.5, -0.5, radius), radius, radius);
}

#include "moc_scene_runner_bottom_panel.cpp"
