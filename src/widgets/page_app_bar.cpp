/*
 * Assembles a page's top bar from ordinary Qt widgets in one horizontal row. Parenting carries the
 * ownership: the page owns the bar, and the bar owns the back button, the title and the action
 * widgets handed in.
 */
#include "widgets/page_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "base/app_palette.h"
#include "widgets/app_dialog.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kBarHeight = 56;
constexpr int kBarIcon = 22;

}  // namespace

QToolButton* pageBarButton(const QPainterPath& glyph, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(glyphIcon(glyph, QColor::fromRgba(AppColors::kWhite)));
    button->setIconSize(QSize(kBarIcon, kBarIcon));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget* pageAppBar(QWidget* page, const QString& title, const AppTextStyle& titleStyle,
                    const std::vector<QWidget*>& actions) {
    auto* bar = new QWidget(page);
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    QToolButton* back = pageBarButton(menu_icons::backArrow(), QStringLiteral("Back"), bar);
    // With the page as context object the connection ends when the page is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(back, &QToolButton::clicked, page, [page] { closeRoute(page); });
    row->addWidget(back);
    QLabel* label = plainLabel(title, titleStyle, QColor::fromRgba(AppColors::kWhite), bar);
    label->setWordWrap(false);
    // The title alone has a stretch factor, so it takes the spare width and pushes the actions to
    // the right edge.
    row->addWidget(label, 1);
    for (QWidget* action : actions) {
        action->setParent(bar);
        row->addWidget(action);
    }
    return bar;
}
