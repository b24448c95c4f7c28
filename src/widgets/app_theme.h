#pragma once

#include <array>

#include <QColor>
#include <QPalette>
#include <QString>

#include "app/app_palette.h"
#include "app/app_text_style.h"

class QApplication;

// The colours the screens name, in one place.
namespace AppColors {
// The first-run setup screen's page and its bottom bar.
inline constexpr QRgb kSetupPage = 0xFF050507;
inline constexpr QRgb kSetupBar = 0xFF0A0D12;
// The echo codex's dark species cards, under a wash of the species' hue.
inline constexpr QRgb kEchoDexCard = 0xFF0D111C;
// Notices: the card and its border (plain and error), the shadow and the action's text.
inline constexpr QRgb kNoticeCard = 0xEE121726;
inline constexpr QRgb kNoticeBorder = 0x33FFFFFF;
inline constexpr QRgb kNoticeErrorCard = 0xEE3A1518;
inline constexpr QRgb kNoticeErrorBorder = 0x55FF6666;
inline constexpr QRgb kNoticeShadow = 0x66000000;
inline constexpr QRgb kNoticeAction = 0xFF8EFAFF;
// The splash screen's cyan-to-violet accents: the logo's glow, the rule and the title's shifted copy.
inline constexpr QRgb kSplashGlow = 0x2200D1E0;
inline constexpr QRgb kSplashRuleCyan = 0x8800D1E0;
inline constexpr QRgb kSplashRuleViolet = 0x88AA00FF;
inline constexpr QRgb kTitleCopyCyan = 0x7700D1E0;
inline constexpr QRgb kTitleCopyViolet = 0x77CC00FF;
// The echo screens' two accents: cyan for progress, counts and found powers, violet for power buttons, filter
// pills and powers not found yet.
inline constexpr QRgb kEchoCyan = 0xFF49E5FF;
inline constexpr QRgb kEchoViolet = 0xFF9B6BFF;
// The power lab: its near-black page and the panel under the arena.
inline constexpr QRgb kEchoLabPage = 0xFF06070B;
inline constexpr QRgb kEchoLabPanel = 0xFF10141E;
}  // namespace AppColors

// Corner radii of the rounded shapes the screens draw. Pills take half their height instead.
namespace AppRadii {
inline constexpr int kNotice = 12;
inline constexpr int kNoticeAction = 8;
inline constexpr int kEchoDexCard = 14;
// Small rounded boxes: a card's count, a detail sheet's facts.
inline constexpr int kEchoChip = 8;
// The skill cards and the emoji power cards; the power card's "FIND" plate.
inline constexpr int kEchoSkillCard = 12;
inline constexpr int kEchoPowerCard = 12;
inline constexpr int kEchoTag = 4;
// The world's panels: menu cards, the resource chips and their box, the square buttons of the top bar.
inline constexpr int kMenuCard = 16;
}  // namespace AppRadii

// The fonts the screens name, by where they are used.
namespace AppFonts {
inline constexpr AppTextStyle kNoticeMessage{13, QFont::DemiBold};
inline constexpr AppTextStyle kNoticeAction{0, QFont::Bold};
inline constexpr AppTextStyle kFpsLine{12, QFont::DemiBold};
// The status an engine view shows while it has no frame.
inline constexpr AppTextStyle kEngineStatus{13, QFont::Medium};
inline constexpr AppTextStyle kAudioPillLabel{11, QFont::Bold, 0.6};
// The splash card, regular and compact.
inline constexpr AppTextStyle kSplashTitle{46, QFont::ExtraBold, 6.0};
inline constexpr AppTextStyle kSplashTitleCompact{38, QFont::ExtraBold, 4.5};
inline constexpr AppTextStyle kSplashSubtitle{14};
inline constexpr AppTextStyle kSplashSubtitleCompact{13};
inline constexpr AppTextStyle kSplashCredit{12, QFont::Bold, 1.4};
inline constexpr AppTextStyle kSplashTagline{11, QFont::Medium};
// The power lab.
inline constexpr AppTextStyle kEchoLabHeader{17, QFont::Bold};
inline constexpr AppTextStyle kEchoLabName{22, QFont::Bold};
inline constexpr AppTextStyle kEchoLabTitle{15, QFont::DemiBold};
inline constexpr AppTextStyle kEchoLabKind{11};
inline constexpr AppTextStyle kEchoLabBody{13};
inline constexpr AppTextStyle kEchoLabHint{11, QFont::Medium};
// The first-run setup screen.
inline constexpr AppTextStyle kSetupTitle{28, QFont::ExtraBold};
inline constexpr AppTextStyle kSetupIntro{14};
inline constexpr AppTextStyle kSetupWarning{13};
inline constexpr AppTextStyle kSetupWarningHeading{11, QFont::ExtraBold, 0.8};
inline constexpr AppTextStyle kSetupWarningEmphasis{20, QFont::ExtraBold};
inline constexpr AppTextStyle kSetupText{12};
inline constexpr AppTextStyle kSetupPayload{12, QFont::DemiBold};
inline constexpr AppTextStyle kSetupSmall{11};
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
// The panels laid over the world: the shell's header, the menu sections, rows and cards.
inline constexpr AppTextStyle kOverlayBack{14, QFont::DemiBold};
inline constexpr AppTextStyle kOverlayTitle{17, QFont::Bold};
inline constexpr AppTextStyle kOverlaySubtitle{12};
inline constexpr AppTextStyle kMenuSectionTitle{11, QFont::Black, 1.4};
inline constexpr AppTextStyle kMenuSectionSubtitle{12};
inline constexpr AppTextStyle kMenuRowTitle{15, QFont::DemiBold};
inline constexpr AppTextStyle kMenuRowSubtitle{12};
inline constexpr AppTextStyle kMenuCardTitle{15, QFont::Bold};
inline constexpr AppTextStyle kMenuCardSubtitle{12};
}  // namespace AppFonts

// The dark tonal scheme derived from the seed colour.
struct AppColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor surface, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, onSurface, onSurfaceVariant;
    QColor outline, outlineVariant, error, onError;

    static AppColorScheme darkFromSeed(QRgb seed);
};

// The application's look: Fusion with the dark palette of the scheme and one style sheet.
namespace AppTheme {
const AppColorScheme& scheme();
QPalette palette(const AppColorScheme& scheme);
QString styleSheet(const AppColorScheme& scheme);
void apply(QApplication& app);
}  // namespace AppTheme

// The chat's home tabs: the cards of threads and libraries, the tab labels, notes and filled buttons.
namespace AppFonts {
inline constexpr AppTextStyle kChatTab{13, QFont::DemiBold};
}  // namespace AppFonts

// The scene gallery: its page, the tiles (lighter while the scene can be opened), the round badges, the play mark,
// the filter chips and the tag chips by tag (the warning is kOrangeAccent, the error line kChatRed).
namespace AppColors {
inline constexpr QRgb kSceneGalleryPage = 0xFF0A0E14;
inline constexpr QRgb kSceneTile = 0xFF18202D;
inline constexpr QRgb kSceneTileUnavailable = 0xFF12161F;
inline constexpr QRgb kSceneBadge = 0xFF2F5BD3;
inline constexpr QRgb kSceneBadgeUnavailable = 0xFF3A3F4B;
inline constexpr QRgb kScenePlay = 0xFFFFC107;
inline constexpr QRgb kSceneChipSelected = 0xFF1E3A5F;
inline constexpr QRgb kSceneChipSelectedBorder = 0xFF7DD3FC;
inline constexpr QRgb kSceneTagEmbedded = 0xFF1E3A5F;
inline constexpr QRgb kSceneTagEmbeddedInk = 0xFF7DD3FC;
inline constexpr QRgb kSceneTagGo = 0xFF2D3B1E;
inline constexpr QRgb kSceneTagGoInk = 0xFFBEF264;
inline constexpr QRgb kSceneTagJson = 0xFF3B2F1E;
inline constexpr QRgb kSceneTagJsonInk = 0xFFFCD34D;
inline constexpr QRgb kSceneTagComingSoon = 0xFF2A2535;
inline constexpr QRgb kSceneTagComingSoonInk = 0x8AFFFFFF;
inline constexpr QRgb kSceneTagLocalGen = 0xFF2A3548;
inline constexpr QRgb kSceneTagLocalGenInk = 0xFFA5B4FC;
inline constexpr QRgb kSceneTagLlm = 0xFF352A48;
inline constexpr QRgb kSceneTagLlmInk = 0xFFD8B4FE;
inline constexpr QRgb kSceneTagOther = 0xFF252A35;
inline constexpr QRgb kSceneTagOtherInk = 0xB3FFFFFF;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kSceneTile = 14;
inline constexpr int kSceneTag = 6;
inline constexpr int kSceneChip = 16;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kSceneGalleryTitle{18, QFont::Bold};
inline constexpr AppTextStyle kSceneSectionTitle{15, QFont::Bold};
inline constexpr AppTextStyle kSceneSectionTitleWide{17, QFont::Bold};
inline constexpr AppTextStyle kSceneSectionSubtitle{12};
inline constexpr AppTextStyle kSceneSectionSubtitleWide{13};
inline constexpr AppTextStyle kSceneCountLine{12};
inline constexpr AppTextStyle kSceneMessage{13};
inline constexpr AppTextStyle kSceneEmpty{14};
inline constexpr AppTextStyle kSceneChip{13};
inline constexpr AppTextStyle kSceneChipSelected{13, QFont::Bold};
inline constexpr AppTextStyle kSceneTileTitle{16, QFont::Bold};
inline constexpr AppTextStyle kSceneTileTitleCompact{14, QFont::Bold};
inline constexpr AppTextStyle kSceneTileSubtitle{12};
inline constexpr AppTextStyle kSceneTag{10, QFont::DemiBold};
inline constexpr AppTextStyle kSceneBadge{15, QFont::Bold};
inline constexpr AppTextStyle kSceneBadgeCompact{13, QFont::Bold};
}  // namespace AppFonts

// The scene runner: its near-black page, the top bar's shade, the control pad's card and buttons.
namespace AppColors {
inline constexpr QRgb kSceneRunnerPage = 0xFF050608;
inline constexpr QRgb kSceneRunnerBarShade = 0xCC000000;
inline constexpr QRgb kScenePadCard = 0xB30B0F18;
inline constexpr QRgb kScenePadCardBorder = 0x33FFFFFF;
inline constexpr QRgb kScenePadButton = 0x1AFFFFFF;
inline constexpr QRgb kScenePadButtonHeld = 0x4DFFFFFF;
inline constexpr QRgb kScenePadButtonBorder = 0x40FFFFFF;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kScenePadCard = 18;
inline constexpr int kScenePadButton = 10;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kSceneRunnerTitle{16, QFont::Bold};
inline constexpr AppTextStyle kSceneRunnerHint{12, QFont::Medium};
inline constexpr AppTextStyle kSceneRunnerLoading{12};
inline constexpr AppTextStyle kScenePadLabel{13, QFont::Bold};
}  // namespace AppFonts

// The character creator: its page, its 3D view's backdrop, the cyan of its selections on their dark teal, the panel
// box, the eight colours every swatch offers; the hatch training dialog's card and its cyan and amber.
namespace AppColors {
inline constexpr QRgb kCreatorPage = 0xFF050507;
inline constexpr QRgb kCreatorViewBackdrop = 0xFF1A1530;
inline constexpr QRgb kCreatorCyan = 0xFF18FFFF;
inline constexpr QRgb kCreatorChipFill = 0xFF0B3B40;
inline constexpr QRgb kCreatorPanel = 0xF00C0F18;
inline constexpr std::array<QRgb, 8> kCreatorSwatches = {0xFF73B8F2, 0xFFFF8C9A, 0xFFFFB85A, 0xFF9AE6B4,
                                                         0xFFC4A1FF, 0xFFFAFAFF, 0xFF47526A, 0xFF1E1833};
inline constexpr QRgb kHatchCard = 0xFF10131A;
inline constexpr QRgb kHatchCyan = 0xFF49E5FF;
inline constexpr QRgb kHatchAmber = 0xFFFFD54F;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kCreatorPanel = 16;
inline constexpr int kHatchCard = 18;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kCreatorTitle{18, QFont::Bold};
inline constexpr AppTextStyle kCreatorHeading{13, QFont::Bold};
inline constexpr AppTextStyle kCreatorLabel{12, QFont::DemiBold};
inline constexpr AppTextStyle kCreatorTab{13};
inline constexpr AppTextStyle kCreatorTabSelected{13, QFont::Bold};
inline constexpr AppTextStyle kCreatorWarming{13, QFont::Medium};
inline constexpr AppTextStyle kHatchTitle{18, QFont::Bold};
inline constexpr AppTextStyle kHatchStatus{13};
inline constexpr AppTextStyle kHatchTing{13, QFont::Bold, 3.0};
inline constexpr AppTextStyle kHatchLine{13};
}  // namespace AppFonts

// The layer-event feed page: the 3D view's backdrop, the HUD's canvas box and its border, the console strip and
// its lines; the fonts of the page, the 3D view's status and the console.
namespace AppColors {
inline constexpr QRgb kMorviViewBackdrop = 0xFF030408;
inline constexpr QRgb kMorviCanvas = 0xFF050812;
inline constexpr QRgb kMorviCanvasBorder = 0x1FFFFFFF;
inline constexpr QRgb kMorviConsole = 0xFF0A0E18;
inline constexpr QRgb kMorviConsoleInk = 0xFF9BE870;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kMorviCanvas = 8;
inline constexpr int kMorviZoomButton = 8;
inline constexpr int kMorviChip = 8;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kMorviTitle{18, QFont::Bold};
inline constexpr AppTextStyle kMorviHelp{12};
inline constexpr AppTextStyle kMorviHeading{12, QFont::DemiBold, 1.0};
inline constexpr AppTextStyle kMorviStatus{12};
inline constexpr AppTextStyle kMorviPlaceholder{13};
inline constexpr AppTextStyle kMorviViewStatusCentre{12};
inline constexpr AppTextStyle kMorviViewStatusCorner{11};
inline constexpr AppTextStyle kMorviConsoleHeader{12, QFont::DemiBold};
// The console's lines: a monospace face of this size, 1.3 lines apart.
inline constexpr AppTextStyle kMorviConsoleLine{10};
inline constexpr double kMorviConsoleLineHeight = 1.3;
}  // namespace AppFonts
