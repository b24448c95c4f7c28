/*
 * Builds the small widgets that the world's sheets and panels are put together from. Nothing is
 * kept between calls: the builders return a new widget without a parent, so the caller has to
 * place it in a layout or under a parent that will delete it. Widgets passed in go the other way
 * and are owned by the row or scroll area they are put into. Captions, header titles and row texts
 * go through text(), so a change there reaches them all.
 */
#include "multiverse/ui/world_sheet_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/packaged_assets.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/accent_slider.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace world_sheet_parts {
namespace {

// Shared by logo() and iconBadge(), so a header's title starts at the same x with either badge.
constexpr int kWorldBadgeSize = 28;

QString colorCss(const QColor& color) {
    return AppColors::css(color);
}

}  // namespace

QLabel* text(const QString& text, const AppTextStyle& style, const QColor& color, bool wrap) {
    auto* label = new QLabel(text);
    // QLabel would otherwise guess the format, and a title holding something like "<b>" would be
    // read as markup instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    // Colour and font sit in one style sheet, and setStyleSheet replaces the whole sheet: a caller
    // that sets its own on the label loses both.
    label->setStyleSheet(QString("color: %1; background: transparent; %2").arg(colorCss(color), style.css()));
    return label;
}

QLabel* sectionCaption(const QString& caption) {
    QLabel* label = text(caption, AppFonts::kWorldSectionCaption, AppColors::withAlpha(AppColors::kWhite, 0.38));
    label->setObjectName("sectionCaption");
    // Letter spacing is not a style-sheet property.
    label->setFont(AppFonts::kWorldSectionCaption.applyTo(label->font()));
    return label;
}

QLabel* logo() {
    auto* label = new QLabel;
    label->setObjectName("logo");
    label->setFixedSize(kWorldBadgeSize, kWorldBadgeSize);
    const QPixmap picture(packaged_assets::path("assets/logo.png"));
    // Without the asset the label keeps its fixed size, so the title beside it does not move.
    if (!picture.isNull()) {
        // The longer side is fitted: a 100 × 50 picture becomes 28 × 14.
        label->setPixmap(
            picture.scaled(kWorldBadgeSize, kWorldBadgeSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return label;
}

QLabel* iconBadge(const QIcon& icon) {
    auto* label = new QLabel;
    label->setFixedSize(kWorldBadgeSize, kWorldBadgeSize);
    label->setPixmap(icon.pixmap(kWorldBadgeSize, kWorldBadgeSize));
    return label;
}

// The badge is required, while a null `trailing` is left out. The title has the only stretch,
// which pushes `trailing` and the cross to the right edge.
QWidget* header(QLabel* badge, const QString& title, std::function<void()> onClose, QWidget* trailing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(badge);
    QLabel* titleLabel = text(title, AppFonts::kBold18, QColor::fromRgba(AppColors::kWhite));
    titleLabel->setObjectName("title");
    layout->addWidget(titleLabel, 1);
    if (trailing != nullptr) {
        layout->addWidget(trailing);
    }
    auto* close = new QToolButton;
    close->setObjectName("close");
    close->setIcon(glyphIcon(app_glyphs::close(), AppColors::withAlpha(AppColors::kWhite, 0.8)));
    close->setIconSize(QSize(22, 22));
    close->setToolTip("Close");
    // The connection ends with the button, its context object. `onClose` must be callable, and it
    // runs inside the button's own click signal, so a handler that removes the sheet has to delete
    // it later and not on the spot.
    QObject::connect(close, &QToolButton::clicked, close, [onClose = std::move(onClose)] { onClose(); });
    layout->addWidget(close);
    return row;
}

// The texts take the width that `trailing` leaves and wrap inside it. Unlike in header(),
// `trailing` is not checked for null and must be given.
QWidget* toggleRow(const QString& title, const QString& subtitle, QWidget* trailing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* titleLabel = text(title, AppFonts::kDemiBold14, AppColors::withAlpha(AppColors::kWhite, 0.92), true);
    titleLabel->setObjectName("rowTitle");
    texts->addWidget(titleLabel);
    texts->addWidget(text(subtitle, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55), true));
    layout->addLayout(texts, 1);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QPushButton* outlinedButton(const QIcon& icon, const QString& label, QRgb accent) {
    auto* button = new QPushButton(icon, label);
    button->setProperty("buttonRole", "outlined");
    // The rule covers the enabled state only, so a disabled button does not keep the accent
    // colours.
    button->setStyleSheet(QString("QPushButton:enabled { color: %1; border-color: %2; }")
                              .arg(colorCss(QColor::fromRgba(accent)), colorCss(AppColors::withAlpha(accent, 0.55))));
    return button;
}

QSlider* slider(int divisions) {
    return accentSlider(divisions, QColor::fromRgba(AppColors::kWorldSheetCyan));
}

namespace {

// Asks for the body's size, so a sheet holding it is as tall as its content.
class WorldScrollingColumn : public QScrollArea {
public:
    // QScrollArea's own hint is capped at a size derived from the font, which would cut a tall
    // body short. The frame counts twice, at the top and the bottom.
    QSize sizeHint() const override {
        const QSize hint = widget() != nullptr ? widget()->sizeHint() : QSize();
        return {hint.width(), hint.height() + 2 * frameWidth()};
    }
};

}  // namespace

QScrollArea* scrollingColumn(QWidget* body) {
    auto* area = new WorldScrollingColumn;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    // The area takes ownership of the body. setWidget also switches the body's background filling
    // on, so the call that switches it off has to stay after this one.
    area->setWidget(body);
    // The sheet or page behind shows through.
    body->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

QWidget* card(const std::function<void(QWidget* card)>& fill) {
    auto* box = new QWidget;
    box->setObjectName("worldCard");
    // Has the widget draw the background and border of its style sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    // The name selector keeps the rule to the card itself; without it every child widget would get
    // the border and background too.
    box->setStyleSheet(QString("QWidget#worldCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(colorCss(AppColors::withAlpha(AppColors::kWhite, 0.05)),
                                colorCss(AppColors::withAlpha(AppColors::kWhite, 0.09)))
                           .arg(AppRadii::kCorner14));
    // Runs once, before card() returns, so `fill` may capture locals by reference. The box has no
    // layout yet; `fill` has to install one.
    fill(box);
    return box;
}

}  // namespace world_sheet_parts
