/*
 * Shows one captured species and offers to add it to the party. The constructor reads what it
 * needs from the entry and keeps no copy, storing just the callback. A click on the button goes to
 * addToParty, which takes the callback out of the sheet, closes the sheet and then runs it. The
 * opener wraps the sheet in a bottom sheet, so closing goes through closeRoute.
 */
#include "echo/ui/echo_trait_detail_sheet.h"

#include <utility>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "echo/echo_dex_rules.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "echo/ui/echo_wrap_layout.h"
#include "widgets/app_dialog.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr double kEchoDetailHero = 96;
constexpr int kEchoDetailChipGap = 8;

QLabel* echoDetailText(const std::string& text, const AppTextStyle& style, double opacity, const char* name) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)), style.css()));
    return label;
}

QLabel* echoDetailChip(const std::string& text) {
    auto* chip = new QLabel(QString::fromStdString(text));
    chip->setObjectName("detailChip");
    chip->setTextFormat(Qt::PlainText);
    // The first arg() call fills both colours in one pass; the later calls fill the lowest
    // placeholder still left, so their order must match %3 and %4.
    chip->setStyleSheet(QString("color: %1; background: %2; border-radius: %3px; padding: 4px 10px; %4")
                            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.85)),
                                 AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.08)))
                            .arg(AppRadii::kCorner8)
                            .arg(AppFonts::kBold11.css()));
    return chip;
}

}  // namespace

EchoTraitDetailSheet::EchoTraitDetailSheet(const EchoCodexEntry& entry, std::function<void()> onAssign, QWidget* parent)
    : QWidget(parent), m_onAssign(std::move(onAssign)) {
    // The button and the texts are made without a parent; adding them to the sheet's layout below
    // gives them one.
    auto* addButton = new QPushButton(glyphIcon(echo_icons::groupAdd(), AppTheme::scheme().onPrimary), "Add to party");
    addButton->setObjectName("addToParty");
    addButton->setProperty("buttonRole", "filled");
    connect(addButton, &QPushButton::clicked, this, &EchoTraitDetailSheet::addToParty);

    // The number of chips follows the list returned for the entry, and the wrap layout breaks them
    // into further rows when the width runs out.
    auto* chips = new EchoWrapLayout(kEchoDetailChipGap);
    for (const std::string& chip : echoTraitDetailChips(entry)) {
        chips->addWidget(echoDetailChip(chip));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 24);
    layout->setSpacing(10);
    layout->addWidget(new EchoPortraitHero(entry.trait, kEchoDetailHero), 0, Qt::AlignHCenter);
    layout->addWidget(echoDetailText(echoTraitDetailTitle(entry.trait), AppFonts::kExtraBold20, 1.0, "detailTitle"));
    layout->addWidget(echoDetailText(entry.trait.dexSubtitle(), AppFonts::kRegular13, 0.6, "detailSubtitle"));
    layout->addWidget(addButton, 0, Qt::AlignHCenter);
    layout->addLayout(chips);
}

void EchoTraitDetailSheet::addToParty() {
    // Taking the callback out leaves the member empty, so a second click before the sheet is gone
    // returns at the check below. A sheet opened with an empty callback also stops there and stays
    // open.
    std::function<void()> assign = std::exchange(m_onAssign, {});
    if (!assign) {
        return;
    }
    // Close first, so that whatever the callback opens does not come up under this sheet. The
    // callback lives in a local by now, so running it needs nothing from the sheet.
    closeRoute(this);
    assign();
}

void showEchoTraitDetailSheet(QWidget* context, const EchoCodexEntry& entry, std::function<void()> onAssign) {
    showBottomSheet(context, new EchoTraitDetailSheet(entry, std::move(onAssign)));
}

#include "moc_echo_trait_detail_sheet.cpp"
