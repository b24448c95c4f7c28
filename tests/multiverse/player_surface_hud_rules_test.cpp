/*
 * Checks how the surface HUD is derived from the latest echo poll, the window width and two flags
 * for the orbit button. A width gives the metrics, these and the poll give a model with a status
 * line, a tag line, three party buttons, three rail buttons and perhaps an orbit button, and each
 * button's state then gives its look. The poll is optional, and its absence is a state of its own,
 * different from a poll that holds only defaults. Button states are compared as short texts to
 * keep the tables readable.
 */
#include "multiverse/player_surface_hud_rules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "multiverse/world_palette.h"

namespace {

// A button as "label", then "!" when disabled, "*" when active, "^" when glowing.
QString hudFace(const HudButtonSpec& button) {
    // The marks come in a fixed order, so a button that is both disabled and active reads
    // "Active!*".
    return button.label + (button.enabled ? "" : "!") + (button.active ? "*" : "") + (button.glow ? "^" : "");
}

QStringList hudFaces(const std::array<HudButtonSpec, 3>& buttons) {
    return {hudFace(buttons[0]), hudFace(buttons[1]), hudFace(buttons[2])};
}

// Changes a default poll, so a case names only the fields it depends on. The result is always
// filled; the state before the first poll is written as std::nullopt instead.
std::optional<EchoPoll> hudPoll(const std::function<void(EchoPoll&)>& change) {
    EchoPoll poll;
    change(poll);
    return poll;
}

const PlayerSurfaceHudMetrics kHudWide = PlayerSurfaceHudMetrics::forWidth(1280);

TEST(PlayerSurfaceHudRules, TheModelFollowsThePollAndHasNoStateBeforeTheFirstOne) {
    struct Case {
        const char* name;
        std::optional<EchoPoll> poll;
        std::optional<QString> status, tags;
        QStringList party, rail;
    };
    const std::optional<QString> none;
    // Without a poll only Codex and Magnet are enabled. Once one has arrived, Call is enabled even
    // with nobody following, but Limp still needs a follower: with none it stays disabled, also
    // when limp is already on. A mode other than "stay" reads as Follow. The assign tag needs both
    // the pending flag and a trait, so either one alone gives no tag line.
    const Case cases[] = {
        {"no poll yet", std::nullopt, none, none, {"Codex", "Limp!", "Call!"}, {"Destroy!", "Follow!", "Magnet"}},
        {"a received poll of defaults",
         EchoPoll::empty(),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Follow", "Magnet"}},
        {"two following",
         hudPoll([](EchoPoll& p) {
             p.loose = 3;
             p.following = 2;
         }),
         "3 wild · 2/8 following",
         none,
         {"Codex", "Limp", "Recall*"},
         {"Destroy", "Follow", "Magnet"}},
        {"limp while following",
         hudPoll([](EchoPoll& p) {
             p.following = 1;
             p.loadoutLimp = true;
         }),
         "0 wild · 1/8 following",
         none,
         {"Codex", "Active*", "Recall*"},
         {"Destroy", "Follow", "Magnet"}},
        {"limp with nobody out",
         hudPoll([](EchoPoll& p) { p.loadoutLimp = true; }),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Active!*", "Call"},
         {"Destroy", "Follow", "Magnet"}},
        {"destruction",
         hudPoll([](EchoPoll& p) { p.combatMode = "destruction"; }),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Limp!", "Call"},
         {"Destroy*^", "Follow", "Magnet"}},
        {"staying",
         hudPoll([](EchoPoll& p) { p.mode = "stay"; }),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Stay*", "Magnet"}},
        {"another mode follows",
         hudPoll([](EchoPoll& p) { p.mode = "wander"; }),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Follow", "Magnet"}},
        {"pending with its trait and an assault",
         hudPoll([](EchoPoll& p) {
             p.maxSlots = 6;
             p.pendingAssign = true;
             p.pendingTrait = EchoTrait{2, "anchor", 5, 1, "bulwark"};
             p.instanceAssault = true;
         }),
         "0 wild · 0/6 following",
         "assign in Codex · assault",
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Follow", "Magnet"}},
        {"pending without a trait",
         hudPoll([](EchoPoll& p) { p.pendingAssign = true; }),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Follow", "Magnet"}},
        {"a trait that is not pending",
         hudPoll([](EchoPoll& p) { p.pendingTrait = EchoTrait{}; }),
         "0 wild · 0/8 following",
         none,
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Follow", "Magnet"}},
        {"assault alone",
         hudPoll([](EchoPoll& p) { p.instanceAssault = true; }),
         "0 wild · 0/8 following",
         "assault",
         {"Codex", "Limp!", "Call"},
         {"Destroy", "Follow", "Magnet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two arguments concern only the orbit button, which this test does not look at.
        const PlayerSurfaceHudModel model = playerSurfaceHudModel(c.poll, kHudWide, true, true);
        EXPECT_EQ(model.statusLine, c.status);
        EXPECT_EQ(model.tagLine, c.tags);
        EXPECT_EQ(hudFaces(model.party), c.party);
        EXPECT_EQ(hudFaces(model.rail), c.rail);
    }
}

TEST(PlayerSurfaceHudRules, EachToggleAsksForTheOppositeOfWhatThePollSaysWithItsIconAndColour) {
    struct Case {
        const char* name;
        std::function<void(EchoPoll&)> change;
        // One index covers both groups, so 4 means the second button of the rail.
        std::size_t button;  // 0..2 party, 3..5 rail
        HudAction action;
        HudButtonIcon icon;
        QRgb color;
    };
    using namespace AppColors;
    // The label shows the present state while the action asks for the other one: with the default
    // mode the button reads Follow and sends setStay, and in "stay" it sends setFollow. Limp is
    // different, as it sends the same toggle both ways and only its icon and colour change. Call
    // becomes Recall as soon as somebody follows.
    const Case cases[] = {
        {"codex", [](EchoPoll&) {}, 0, HudAction::openCodex, HudButtonIcon::openBook, kHudCodex},
        {"limp", [](EchoPoll& p) { p.following = 1; }, 1, HudAction::toggleLimp, HudButtonIcon::lyingFigure,
         kHudOrange},
        {"active", [](EchoPoll& p) { p.loadoutLimp = true; }, 1, HudAction::toggleLimp, HudButtonIcon::play,
         kWorldCyan},
        {"call", [](EchoPoll&) {}, 2, HudAction::callAll, HudButtonIcon::arrowUpRight, kHudCall},
        {"recall", [](EchoPoll& p) { p.following = 3; }, 2, HudAction::retractAll, HudButtonIcon::arrowDownLeft,
         kHudCall},
        {"destroy", [](EchoPoll&) {}, 3, HudAction::setDestruction, HudButtonIcon::flame, kHudDestroyIdle},
        {"repair", [](EchoPoll& p) { p.combatMode = "destruction"; }, 3, HudAction::setRepair, HudButtonIcon::flame,
         kHudDestroy},
        {"stay", [](EchoPoll&) {}, 4, HudAction::setStay, HudButtonIcon::walkingFigure, kWorldCyan},
        {"follow", [](EchoPoll& p) { p.mode = "stay"; }, 4, HudAction::setFollow, HudButtonIcon::pushPin, kHudOrange},
        {"magnet", [](EchoPoll&) {}, 5, HudAction::magnet, HudButtonIcon::clickTarget, kWorldCyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerSurfaceHudModel model = playerSurfaceHudModel(hudPoll(c.change), kHudWide, false, false);
        const HudButtonSpec& button = c.button < 3 ? model.party[c.button] : model.rail[c.button - 3];
        EXPECT_EQ(button.action, c.action);
        EXPECT_EQ(button.icon, c.icon);
        EXPECT_EQ(button.color, c.color);
    }
}

TEST(PlayerSurfaceHudRules, SizesAndMarginsFollowTheWindowWidth) {
    struct Case {
        double width;
        bool compact, wide;
        int button, destroy, side;
    };
    // The limits belong to the larger layout: 519.5 is still compact while 520 is not, and 720 is
    // already wide. The button sizes change only at 520, but the side margin has three values, 6,
    // 12 and 20.
    const Case cases[] = {
        {440, true, false, 46, 54, 6},     {519.5, true, false, 46, 54, 6}, {520, false, false, 50, 58, 12},
        {719.5, false, false, 50, 58, 12}, {720, false, true, 50, 58, 20},  {1280, false, true, 50, 58, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const PlayerSurfaceHudMetrics metrics = PlayerSurfaceHudMetrics::forWidth(c.width);
        EXPECT_EQ(metrics.compact, c.compact);
        EXPECT_EQ(metrics.wide, c.wide);
        EXPECT_EQ(metrics.sideMargin, c.side);
        // Both flags are true here so that the orbit button exists and can be dereferenced in the
        // list below.
        const PlayerSurfaceHudModel model = playerSurfaceHudModel(EchoPoll::empty(), metrics, true, true);
        for (const HudButtonSpec& button :
             {model.party[0], model.party[1], model.party[2], model.rail[1], model.rail[2], *model.orbit}) {
            EXPECT_EQ(button.size, c.button) << button.label.toStdString();
        }
        // The first rail button is 8 larger than the others in both sizes, 54 beside 46 and 58
        // beside 50, so it is checked apart from them.
        EXPECT_EQ(model.rail[0].size, c.destroy);
    }
    EXPECT_EQ(PlayerSurfaceHudMetrics::bottomMargin(0, true), 10);
    EXPECT_EQ(PlayerSurfaceHudMetrics::bottomMargin(24, false), 30);
}

TEST(PlayerSurfaceHudRules, OrbitShowsOnlyWithTheMoveStickAndAnOrbitAction) {
    struct Case {
        bool moveControls, orbitOffered, shown;
    };
    // All four combinations are listed, because neither flag alone may bring the button up.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.moveControls << c.orbitOffered);
        const PlayerSurfaceHudModel model =
            playerSurfaceHudModel(std::nullopt, kHudWide, c.moveControls, c.orbitOffered);
        // An assertion, because the checks below dereference the button.
        ASSERT_EQ(model.orbit.has_value(), c.shown);
        if (c.shown) {
            EXPECT_EQ(hudFace(*model.orbit), "Orbit") << "never active or glowing, also before the first poll";
            EXPECT_EQ(model.orbit->icon, HudButtonIcon::globe);
            EXPECT_EQ(model.orbit->action, HudAction::orbit);
            // The colour is left unset, so the button takes its look from the rule for buttons
            // without a colour, tested below.
            EXPECT_EQ(model.orbit->color, std::nullopt);
        }
    }
}

TEST(PlayerSurfaceHudRules, AButtonsLookComesFromItsColourStateAndEmphasis) {
    using namespace AppColors;
    struct Case {
        const char* name;
        HudButtonSpec button;
        HudButtonLook look;
    };
    const QRgb red = kHudDestroy;
    // A plain button has a black fill at 0.42 and a white border. Active or glowing puts the
    // button's own colour in both, with the fill at 0.22 for active and 0.14 for glow; active wins
    // when both are set. Disabling multiplies the partial opacities by 0.35, so 0.42 becomes
    // 0.147, and sets the overall opacity to 0.55. A disabled glowing button keeps its border
    // width of 2 but casts no glow. Without a colour, white is used, or cyan when active.
    const Case cases[] = {
        {"plain", {.color = red}, {red, 1, kBlack, 0.42, kWhite, 0.16, 1, false, 1, 0.92, 1}},
        {"active", {.active = true, .color = red}, {red, 1, red, 0.22, red, 0.65, 1, false, 1, 0.92, 1}},
        {"glowing", {.glow = true, .color = red}, {red, 1, red, 0.14, red, 0.65, 2, true, 1, 0.92, 1}},
        {"active and glowing",
         {.active = true, .glow = true, .color = red},
         {red, 1, red, 0.22, red, 0.65, 2, true, 1, 0.92, 1}},
        {"disabled",
         {.enabled = false, .color = red},
         {red, 0.35, kBlack, 0.42 * 0.35, kWhite, 0.16 * 0.35, 1, false, 0.35, 0.92 * 0.35, 0.55}},
        {"disabled glowing casts no glow",
         {.enabled = false, .glow = true, .color = red},
         {red, 0.35, red, 0.14 * 0.35, red, 0.65 * 0.35, 2, false, 0.35, 0.92 * 0.35, 0.55}},
        {"no colour", {}, {kWhite, 1, kBlack, 0.42, kWhite, 0.16, 1, false, 1, 0.92, 1}},
        {"no colour, active",
         {.active = true},
         {kWorldCyan, 1, kWorldCyan, 0.22, kWorldCyan, 0.65, 1, false, 1, 0.92, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HudButtonLook look = hudButtonLook(c.button);
        EXPECT_EQ(look.ink, c.look.ink);
        EXPECT_DOUBLE_EQ(look.emphasis, c.look.emphasis);
        EXPECT_EQ(look.fill, c.look.fill);
        // Opacities such as 0.42 * 0.35 are products of reals, so they are compared with a small
        // tolerance and not bit by bit.
        EXPECT_DOUBLE_EQ(look.fillOpacity, c.look.fillOpacity);
        EXPECT_EQ(look.border, c.look.border);
        EXPECT_DOUBLE_EQ(look.borderOpacity, c.look.borderOpacity);
        EXPECT_DOUBLE_EQ(look.borderWidth, c.look.borderWidth);
        EXPECT_EQ(look.castsGlow, c.look.castsGlow);
        EXPECT_DOUBLE_EQ(look.iconOpacity, c.look.iconOpacity);
        EXPECT_DOUBLE_EQ(look.labelOpacity, c.look.labelOpacity);
        EXPECT_DOUBLE_EQ(look.opacity, c.look.opacity);
    }
}

}  // namespace
