#pragma once

#include "base/app_palette.h"
#include "base/app_text_style.h"

namespace AppColors {
// The echo codex's dark species cards, under a wash of the species' hue.
inline constexpr QRgb kEchoDexCard = 0xFF0D111C;
// The echo screens' two accents: cyan for progress, counts and found powers, violet for power buttons, filter
// pills and powers not found yet.
inline constexpr QRgb kEchoCyan = 0xFF49E5FF;
inline constexpr QRgb kEchoViolet = 0xFF9B6BFF;
// The power lab: its near-black page and the panel under the arena.
inline constexpr QRgb kEchoLabPage = 0xFF06070B;
inline constexpr QRgb kEchoLabPanel = 0xFF10141E;
}  // namespace AppColors

namespace AppRadii {
inline constexpr int kEchoDexCard = 14;
// Small rounded boxes: a card's count, a detail sheet's facts.
inline constexpr int kEchoChip = 8;
// The skill cards and the emoji power cards; the power card's "FIND" plate.
inline constexpr int kEchoSkillCard = 12;
inline constexpr int kEchoPowerCard = 12;
inline constexpr int kEchoTag = 4;
}  // namespace AppRadii

namespace AppFonts {
// The power lab.
inline constexpr AppTextStyle kEchoLabHeader{17, QFont::Bold};
inline constexpr AppTextStyle kEchoLabName{22, QFont::Bold};
inline constexpr AppTextStyle kEchoLabTitle{15, QFont::DemiBold};
inline constexpr AppTextStyle kEchoLabKind{11};
inline constexpr AppTextStyle kEchoLabBody{13};
inline constexpr AppTextStyle kEchoLabHint{11, QFont::Medium};
// The echo codex page: its title and stats line, and the banner of an echo waiting for a slot.
inline constexpr AppTextStyle kEchoPageTitle{20, QFont::ExtraBold, -0.3};
inline constexpr AppTextStyle kEchoStatsLine{12, QFont::Medium};
inline constexpr AppTextStyle kEchoBannerTitle{13, QFont::Bold};
inline constexpr AppTextStyle kEchoBannerLabel{11};
// The echo codex's dex tab: species cards, the trait detail sheet and the empty codex.
inline constexpr AppTextStyle kEchoDexNumber{12, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoChip{11, QFont::Bold};
inline constexpr AppTextStyle kEchoDexName{14, QFont::Bold};
inline constexpr AppTextStyle kEchoDexSmall{11};
inline constexpr AppTextStyle kEchoDetailTitle{20, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoDetailSubtitle{13};
inline constexpr AppTextStyle kEchoEmptyTitle{20, QFont::Bold};
inline constexpr AppTextStyle kEchoEmptyText{13};
// The codex's skills tab: the summary bar, the section heads, the skill cards and the skill detail sheet.
inline constexpr AppTextStyle kEchoSkillSummary{14, QFont::Bold};
inline constexpr AppTextStyle kEchoSkillPercent{14, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoSkillSmall{11};
inline constexpr AppTextStyle kEchoSkillSectionTitle{15, QFont::Bold};
inline constexpr AppTextStyle kEchoSkillCardTitle{13, QFont::Bold};
inline constexpr AppTextStyle kEchoSkillCardLine{11};
inline constexpr AppTextStyle kEchoSkillCardMark{12, QFont::Bold};
inline constexpr AppTextStyle kEchoSkillCardGlyph{22};
inline constexpr AppTextStyle kEchoSkillDetailGlyph{56};
inline constexpr AppTextStyle kEchoSkillDetailText{13};
inline constexpr AppTextStyle kEchoSkillPowerTitle{14, QFont::Bold};
// The codex's powers tab: the header, the filter pills and the power cards.
inline constexpr AppTextStyle kEchoPowersHeader{12, QFont::DemiBold};
inline constexpr AppTextStyle kEchoPillLabel{12, QFont::Bold};
inline constexpr AppTextStyle kEchoPillCount{16, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoFindTag{9, QFont::ExtraBold, 0.8};
inline constexpr AppTextStyle kEchoPowerCardTitle{11, QFont::DemiBold};
// The party tab's slot rows, the trait picker and the assign sheet with its slot cards.
inline constexpr AppTextStyle kEchoSlotLabel{14, QFont::Bold};
inline constexpr AppTextStyle kEchoPickerTitle{18, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoPickerLabel{15, QFont::Bold};
inline constexpr AppTextStyle kEchoAssignCaption{12};
inline constexpr AppTextStyle kEchoAssignTitle{18, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoAssignHelp{13};
inline constexpr AppTextStyle kEchoPickCardNumber{11, QFont::DemiBold};
inline constexpr AppTextStyle kEchoPickCardLabel{12, QFont::DemiBold};
// The magnet absorb effect: the echo's glyph in its disc, the caption and the codex line below.
inline constexpr AppTextStyle kEchoAbsorbGlyph{34};
inline constexpr AppTextStyle kEchoAbsorbCaption{18, QFont::ExtraBold, 0.5};
inline constexpr AppTextStyle kEchoAbsorbLine{13};
}  // namespace AppFonts
