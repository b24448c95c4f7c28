/*
 * Builds the sheet that explains one skill and, where its sample species has a known destruction
 * power, offers to preview that power. The constructor fills a column from the progress and keeps
 * the sample, the power and the callback for later. The button calls preview, which closes the
 * sheet and hands the power and sample to the callback. showEchoSkillDetailSheet is the entry
 * point that creates the sheet and shows it.
 */
#include "echo/ui/echo_skill_detail_sheet.h"

#include <utility>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "echo/echo_skill_rules.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "echo/ui/echo_wrap_layout.h"
#include "widgets/app_dialog.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr double kEchoSkillDetailHero = 88;
constexpr int kEchoSkillDetailChipGap = 8;

// Names each label so that it can be looked up by object name, and sets wrapping so long
// descriptions grow downward instead of widening the sheet.
QLabel* echoSkillDetailText(const std::string& text, const AppTextStyle& style, const QColor& ink, const char* name) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QString("color: %1; %2").arg(AppColors::css(ink), style.css()));
    return label;
}

QColor echoSkillDetailInk(double opacity) {
    return AppColors::withAlpha(AppColors::kWhite, opacity);
}

QLabel* echoSkillDetailChip(const std::string& text) {
    auto* chip = new QLabel(QString::fromStdString(text));
    chip->setObjectName("skillChip");
    chip->setTextFormat(Qt::PlainText);
    // Each arg call fills the lowest placeholder left, so the order has to stay: both colours
    // together, then the radius, then the font rules, which already form complete declarations.
    chip->setStyleSheet(QString("color: %1; background: %2; border-radius: %3px; padding: 4px 10px; %4")
                            .arg(AppColors::css(echoSkillDetailInk(0.85)), AppColors::css(echoSkillDetailInk(0.08)))
                            .arg(AppRadii::kCorner8)
                            .arg(AppFonts::kBold11.css()));
    return chip;
}

}  // namespace

EchoSkillDetailSheet::EchoSkillDetailSheet(const EchoSkillProgress& progress, EchoPowerPreview onPreview,
                                           QWidget* parent)
    : QWidget(parent), m_sample(progress.sampleTrait), m_onPreview(std::move(onPreview)) {
    const EchoSkillDef& def = progress.def;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 24);
    layout->setSpacing(10);
    // The sample decides the top of the sheet. With one, the hero takes a square of 132 px, from a
    // portrait 92 high plus 20 px of halo on each side; without one, the skill's glyph stands
    // there instead.
    if (m_sample) {
        layout->addWidget(new EchoPortraitHero(*m_sample, kEchoSkillDetailHero), 0, Qt::AlignHCenter);
    } else {
        layout->addWidget(
            echoSkillDetailText(def.glyph, AppFonts::kEchoSkillDetailGlyph, echoSkillDetailInk(0.95), "skillGlyph"));
    }
    layout->addWidget(echoSkillDetailText(def.title, AppFonts::kExtraBold20, echoSkillDetailInk(1.0), "skillTitle"));
    layout->addWidget(
        echoSkillDetailText(def.subtitle, AppFonts::kRegular13, echoSkillDetailInk(0.6), "skillSubtitle"));
    layout->addWidget(
        echoSkillDetailText(def.description, AppFonts::kRegular13, echoSkillDetailInk(0.85), "skillDescription"));

    // The chips have no parent while they are added; they become children of the sheet when
    // addLayout attaches this layout below.
    auto* chips = new EchoWrapLayout(kEchoSkillDetailChipGap);
    for (const std::string& chip : echoSkillDetailChips(progress)) {
        chips->addWidget(echoSkillDetailChip(chip));
    }
    layout->addLayout(chips);

    // Three conditions must hold before the preview block appears: a sample, a persona id on it,
    // and a catalog entry for that id. If one is missing, m_power stays empty and no button is
    // created.
    if (const std::optional<std::int64_t> persona = m_sample ? m_sample->emojiPersonaId() : std::nullopt) {
        m_power = EmojiDestructionPowerCatalog::byId(*persona);
        if (m_power) {
            addPowerBlock(layout, *m_power);
        }
    }
}

void EchoSkillDetailSheet::addPowerBlock(QVBoxLayout* layout, const EmojiDestructionPower& power) {
    layout->addWidget(echoSkillDetailText(power.powerTitle, AppFonts::kBold14, QColor::fromRgb(AppColors::kEchoCyan),
                                          "skillPowerTitle"));
    auto* button =
        new QPushButton(glyphIcon(app_glyphs::lightning(), AppTheme::scheme().onPrimary), "Preview destruction");
    button->setObjectName("previewDestruction");
    button->setProperty("buttonRole", "filled");
    connect(button, &QPushButton::clicked, this, &EchoSkillDetailSheet::preview);
    layout->addWidget(button, 0, Qt::AlignHCenter);
}

void EchoSkillDetailSheet::preview() {
    // Moves the callback out and leaves an empty one behind, so the preview opens at most once: a
    // second click while the sheet is closing finds nothing to call and returns.
    EchoPowerPreview open = std::exchange(m_onPreview, {});
    if (!open || !m_power) {
        return;
    }
    // The sheet is told to close before the callback runs, so the preview is not started while the
    // sheet's route is still untouched.
    closeRoute(this);
    open(*m_power, m_sample);
}

void showEchoSkillDetailSheet(QWidget* context, const EchoSkillProgress& progress, EchoPowerPreview onPreview) {
    // The sheet is created without a parent and handed straight to showBottomSheet; nothing here
    // keeps a pointer to it. Moving the callback avoids a second copy.
    showBottomSheet(context, new EchoSkillDetailSheet(progress, std::move(onPreview)));
}

#include "moc_echo_skill_detail_sheet.cpp"
