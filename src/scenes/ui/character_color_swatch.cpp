/*
 * Draws a round colour button and runs its popup menu. A click builds a card of colour rows and
 * pushes it on the navigator as a popup route; a row closes that route with its colour as the
 * result, and the swatch passes it on through colorPicked. The swatch does not change its own
 * colour on a pick: whoever listens has to call setColor().
 */
#include "scenes/ui/character_color_swatch.h"

#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/when_finished.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/glyph_icon.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kMenuCircle = 24;
constexpr int kMenuRow = 48;
constexpr int kMenuWidth = 64;
constexpr double kRingOpacity = 0.7;
constexpr double kDisabledOpacity = 0.4;

// The circle has radius 12 about (12, 12), so it fills the 24 × 24 grid to its edges.
QIcon colourCircle(QRgb colour) {
    QPainterPath circle;
    circle.addEllipse(QPointF(12, 12), 12, 12);
    return glyphIcon(circle, QColor::fromRgba(colour));
}

// The menu's card: one row a colour; a row closes the route with its colour.
QWidget* colourMenu() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("characterColorMenu"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines the background and the rounding to the card; a rule without a
    // selector would reach the row buttons too.
    card->setStyleSheet(QStringLiteral("#characterColorMenu { background: %1; border-radius: %2px; }")
                            .arg(AppColors::css(QColor::fromRgb(AppColors::kSheetBackground)))
                            .arg(AppRadii::kCorner12));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (const QRgb colour : AppColors::kCreatorSwatches) {
        auto* row = new QToolButton(card);
        row->setAutoRaise(true);
        row->setIcon(colourCircle(colour));
        row->setIconSize(QSize(kMenuCircle, kMenuCircle));
        row->setFixedSize(kMenuWidth, kMenuRow);
        row->setAccessibleName(QColor::fromRgba(colour).name(QColor::HexArgb));
        QObject::connect(row, &QToolButton::clicked, row, [row, colour] { closeRoute(row, QVariant(colour)); });
        column->addWidget(row);
    }
    // The extra 8 is the layout's top and bottom margin of 4 each, so eight rows give 8 × 48 + 8 =
    // 392.
    card->setFixedSize(kMenuWidth, kMenuRow * static_cast<int>(AppColors::kCreatorSwatches.size()) + 8);
    return card;
}

}  // namespace

CharacterColorSwatch::CharacterColorSwatch(QWidget* parent) : QAbstractButton(parent) {
    setToolTip(QStringLiteral("Pick color"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &CharacterColorSwatch::openMenu);
}

void CharacterColorSwatch::setColor(QRgb color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

QSize CharacterColorSwatch::sizeHint() const {
    // Leaves 2 pixels around the circle on each side: 28 + 4 = 32.
    return {kDiameter + 4, kDiameter + 4};
}

void CharacterColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity multiplies the ring's own, so a disabled swatch shows its ring at 0.7
    // × 0.4 = 0.28.
    painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
    const QRectF circle(QPointF(0, 0), QSizeF(kDiameter, kDiameter));
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, kRingOpacity), 2));
    painter.setBrush(QColor::fromRgba(m_color));
    // The pen is 2 wide and centred on the outline, so pulling the circle in by 1 keeps the ring's
    // outer edge at the full diameter.
    painter.drawEllipse(circle.translated(rect().center() - circle.center()).adjusted(1, 1, -1, -1));
}

void CharacterColorSwatch::openMenu() {
    AppNavigator* navigator = AppNavigator::of(this);
    // Checked before the card is built, as the card has no parent that would delete it.
    if (navigator == nullptr) {
        return;
    }
    QWidget* menu = colourMenu();
    // Above the swatch, centred on it; the navigator keeps it inside the window.
    const QPoint centre = mapTo(navigator, rect().center());
    // The card's fixed size makes its width and height valid before it is shown. With a 32-pixel
    // swatch centred at (200, 500), the 64 × 392 card goes to (168, 92) and ends at 484, the
    // swatch's top edge.
    menu->move(centre.x() - menu->width() / 2, centre.y() - menu->height() - height() / 2);
    whenFinished(
        navigator->push(RouteKind::Popup, menu, AppNavigator::Transition::None, QStringLiteral("character_color_menu")),
        this, [this](QFuture<QVariant> done) {
            const QVariant picked = done.result();
            // A menu closed without a choice gives an invalid result and nothing is emitted. The
            // enabled state is tested again because it may have changed while the menu was open.
            if (picked.isValid() && isEnabled()) {
                emit colorPicked(static_cast<QRgb>(picked.toUInt()));
            }
        });
}

#include "moc_character_color_swatch.cpp"
