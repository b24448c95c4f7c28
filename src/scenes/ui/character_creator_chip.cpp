/*
 * Builds the creator's chip buttons and switches their look between idle and highlighted. The
 * factory sets the size and the icon layout, then applies the idle style; later changes go through
 * setCharacterCreatorChipHighlighted(), which keeps the current state in a property on the button
 * itself.
 */
#include "scenes/ui/character_creator_chip.h"

#include <QToolButton>

#include "scenes/ui/scenes_theme.h"

namespace {

constexpr double kIdleFill = 0.06;
constexpr double kIdleBorder = 0.14;
constexpr double kDisabledText = 0.35;
constexpr int kChipHeight = 34;
constexpr int kIconChipHeight = 52;
constexpr int kRadius = 10;

QString chipStyle(bool highlighted) {
    const QString fill = highlighted ? AppColors::css(QColor::fromRgb(AppColors::kCreatorChipFill))
                                     : AppColors::css(AppColors::withAlpha(AppColors::kWhite, kIdleFill));
    const QString border = highlighted ? AppColors::css(QColor::fromRgb(AppColors::kCyanAccent))
                                       : AppColors::css(AppColors::withAlpha(AppColors::kWhite, kIdleBorder));
    const QString ink = highlighted ? AppColors::css(QColor::fromRgb(AppColors::kCyanAccent))
                                    : AppColors::css(QColor::fromRgb(AppColors::kWhite));
    // The arg calls fill the lowest markers left: fill and border take %1 and %2, the radius %3,
    // the last three %4 to %6. The disabled rule changes the text colour only, so a disabled chip
    // keeps its fill and border.
    return QStringLiteral(
               "QToolButton { background: %1; border: 1px solid %2; border-radius: %3px; color: %4; "
               "padding: 2px 8px; %5 }"
               "QToolButton:disabled { color: %6; }")
        .arg(fill, border)
        .arg(kRadius)
        .arg(ink, AppFonts::kDemiBold12.css(), AppColors::css(AppColors::withAlpha(AppColors::kWhite, kDisabledText)));
}

}  // namespace

QToolButton* characterCreatorChip(const QString& text, QWidget* parent, const QIcon& icon) {
    auto* chip = new QToolButton(parent);
    chip->setText(text);
    // Tab reaches the chip, but a click leaves the keyboard focus where it was.
    chip->setFocusPolicy(Qt::TabFocus);
    chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (icon.isNull()) {
        chip->setFixedHeight(kChipHeight);
    } else {
        chip->setIcon(icon);
        chip->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        chip->setIconSize(QSize(18, 18));
        chip->setFixedHeight(kIconChipHeight);
    }
    setCharacterCreatorChipHighlighted(chip, false);
    return chip;
}

void setCharacterCreatorChipHighlighted(QToolButton* chip, bool highlighted) {
    // A new chip has no property, which reads as false, so the empty style sheet is what lets the
    // first idle styling through. After that, repeated calls with the same state skip the costly
    // restyling.
    if (chip->property("highlighted").toBool() == highlighted && !chip->styleSheet().isEmpty()) {
        return;
    }
    chip->setProperty("highlighted", highlighted);
    chip->setStyleSheet(chipStyle(highlighted));
}
