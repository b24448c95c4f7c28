// The surface prompts' texts, the auto-spin pill's face, which prompts show for a world state, and where they go.

#include <gtest/gtest.h>

#include "multiverse/surface_prompt_rules.h"

namespace {

TEST(SurfacePromptRules, TextsOfThePanelsAndButtons) {
    // 7 is one past the last named kind, and the two negative values cover the other end, where a
    // lookup that checks just the upper bound would read outside its table.
    const std::pair<std::int32_t, const char*> kinds[] = {
        {0, "Water"}, {1, "Lava"},    {2, "Grass"},   {3, "Ice"},      {4, "Crystal"},
        {5, "Jelly"}, {6, "Organic"}, {7, "Unknown"}, {-1, "Unknown"}, {INT32_MIN, "Unknown"},
    };
    for (const auto& [kind, name] : kinds) {
        EXPECT_EQ(planetKindName(kind), name) << kind;
    }
    EXPECT_EQ(cellCoordinatesText(3, -1, 0), "(3, -1, 0)");
    EXPECT_EQ(patchIndexLine(0), "Land-mass patch #0");
    EXPECT_EQ(patchIndexLine(12), "Land-mass patch #12");
    EXPECT_EQ(patchIndexLine(-1), "") << "no patch index, no line";
    EXPECT_EQ(patchEnterLabel("Jenga Tower"), "Enter Jenga Tower");
    EXPECT_EQ(patchEnterLabel(""), "Enter");
    EXPECT_EQ(patchSceneBarTitle("Jenga Tower"), "Jenga Tower");
    EXPECT_EQ(patchSceneBarTitle(""), "Scene");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(orbitAutoSpinFace(true), (OrbitAutoSpinFace{"Auto spin", true}));
    EXPECT_EQ(orbitAutoSpinFace(false), (OrbitAutoSpinFace{"Manual", false}));
}

// A ready world on the planet's surface (walk view), standing on an unclaimed patch.
WorldState promptsOnAPatch() {
    WorldState state;
    state.phase = WorldPhase::ready;
    state.constructRunning = true;
    state.viewPreset = 1;
    state.patchPoll.onPatch = true;
    state.patchPoll.patchIndex = 2;
    // With canClaim set, this state shows the claim prompt and nothing else; each row below
    // changes just what it is about.
    state.patchPoll.canClaim = true;
    return state;
}

TEST(SurfacePromptRules, WhichPromptsShow) {
    // The view mode comes from the engine's facts, not from WorldState, so a row has to set both
    // sides: 1 is the walk view, 0 the orbit view.
    const WorldEngineFacts walking{.hasHandle = true, .constructViewMode = 1};
    const WorldEngineFacts orbiting{.hasHandle = true, .constructViewMode = 0};
    struct Case {
        const char* name;
        std::function<void(WorldState&)> change;
        WorldEngineFacts engine;
        SurfacePromptsShown shown;
    };
    // Fields left out of an expected value keep their defaults, so a row names just the prompts it
    // expects to see.
    const Case cases[] = {
        {"an unclaimed patch", [](WorldState&) {}, walking, {.claim = true}},
        {"claim dismissed", [](WorldState& s) { s.claimPanelDismissed = true; }, walking, {}},
        {"an empty claimed patch",
         [](WorldState& s) {
             s.patchPoll.canClaim = false;
             s.patchPoll.canBuild = true;
         },
         walking,
         {.build = true}},
        {"a build on its way",
         [](WorldState& s) {
             s.patchPoll.canClaim = false;
             s.patchPoll.canBuild = true;
             // canBuild stays true here, so the hidden prompt is due to the build in progress
             // alone.
             s.patchPoll.buildingInProgress = true;
         },
         walking,
         {}},
        {"build dismissed",
         [](WorldState& s) {
             s.patchPoll.canClaim = false;
             s.patchPoll.canBuild = true;
             s.buildPanelDismissed = true;
         },
         walking,
         {}},
        {"a landed build",
         [](WorldState& s) {
             s.patchPoll.canClaim = false;
             s.patchPoll.canEnter = true;
         },
         walking,
         {.enter = true}},
        {"at a tower the tower prompt goes first",
         [](WorldState& s) {
             // canClaim is still true from the starting state, so claim, build and enter would all
             // have a reason to show. The tower prompt displaces claim and build, but enter stays
             // beside it.
             s.towerPoll.near = true;
             s.patchPoll.canBuild = true;
             s.patchPoll.canEnter = true;
         },
         walking,
         {.tower = true, .enter = true}},
        {"tower dismissed",
         [](WorldState& s) {
             s.towerPoll.near = true;
             // Dismissing the tower prompt does not bring back the claim prompt it displaced,
             // although canClaim is still true: being near the tower is enough to hold it off.
             s.towerPanelDismissed = true;
         },
         walking,
         {}},
        {"off the patch, can claim", [](WorldState& s) { s.patchPoll.onPatch = false; }, walking, {}},
        {"hatching", [](WorldState& s) { s.moveSurface(SurfaceMove::hatchStarted); }, walking, {}},
        {"not ready", [](WorldState& s) { s.phase = WorldPhase::paused; }, walking, {}},
        {"no surface view", [](WorldState&) {}, orbiting, {}},
        {"no handle", [](WorldState&) {}, {.hasHandle = false, .constructViewMode = 1}, {}},
        {"inside the patch scene",
         [](WorldState& s) {
             s.moveSurface(SurfaceMove::patchSceneEntered);
             // Inside the scene the enter prompt stays hidden even with canEnter true, while the
             // claim prompt still shows.
             s.patchPoll.canEnter = true;
         },
         walking,
         {.claim = true, .sceneChrome = true}},
        {"the orbit view",
         [](WorldState& s) {
             // The pill depends on this preset as well as on the engine: the row "no surface view"
             // has the same engine facts but keeps preset 1, and gets no pill. A stopped construct
             // does not hide it.
             s.viewPreset = 0;
             s.constructRunning = false;
         },
         orbiting,
         {.autoSpin = true}},
        {"the orbit view while hatching",
         [](WorldState& s) {
             s.viewPreset = 0;
             s.moveSurface(SurfaceMove::hatchStarted);
         },
         orbiting,
         {}},
        {"the orbit view, not ready",
         [](WorldState& s) {
             s.viewPreset = 0;
             s.phase = WorldPhase::booting;
         },
         orbiting,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each row keeps one row's change from leaking into the next.
        WorldState state = promptsOnAPatch();
        c.change(state);
        const SurfacePromptsShown shown = surfacePromptsShown(state, c.engine);
        // Comparing field by field lets a failure name the prompt that is wrong.
        EXPECT_EQ(shown.tower, c.shown.tower);
        EXPECT_EQ(shown.claim, c.shown.claim);
        EXPECT_EQ(shown.build, c.shown.build);
        EXPECT_EQ(shown.enter, c.shown.enter);
        EXPECT_EQ(shown.sceneChrome, c.shown.sceneChrome);
        EXPECT_EQ(shown.autoSpin, c.shown.autoSpin);
    }
}

// The card is centred and ends 12 above the dock reserve: x is (1280 - 300) / 2 = 490 and y is 800
// - 64 - 180 - 12 = 544. In the 280-wide window it shrinks to the full width and starts at 0.
TEST(SurfacePromptRules, WhereThePromptsGo) {
    // A 300-wide card in a 1280 × 800 world with a 64 dock reserve, and in a window narrower than the card.
    EXPECT_EQ(surfacePromptGeometry({1280, 800}, 64, {300, 180}), QRect(490, 544, 300, 180));
    EXPECT_EQ(surfacePromptGeometry({280, 600}, 74, {300, 180}), QRect(0, 334, 280, 180));
    EXPECT_EQ(patchEnterGeometry({440, 760}, 52, {160, 40}), QRect(140, 56, 160, 40));
    // The button sits 4 below the lower of the top bar and the notice: 110 + 4 = 114 here, while a
    // notice ending at 30 lies above the bar's 52 and leaves y at 56.
    EXPECT_EQ(patchEnterGeometry({440, 760}, 52, {160, 40}, 110), QRect(140, 114, 160, 40)) << "below a notice";
    EXPECT_EQ(patchEnterGeometry({440, 760}, 52, {160, 40}, 30), QRect(140, 56, 160, 40));
    EXPECT_EQ(orbitAutoSpinGeometry(52, {110, 30}), QRect(8, 54, 110, 30));

    // The walk controls of a 640 × 400 world: a left column, the stick's buttons, Orbit, a right column.
    QRegion controls;
    for (const QRect& control :
         {QRect(12, 201, 186, 63), QRect(140, 290, 46, 100), QRect(351, 319, 58, 63), QRect(562, 181, 66, 210)}) {
        // The region keeps the gaps between the controls free. One bounding rectangle would span x
        // 12 to 628 and leave the card no place beside the left column.
        controls += control;
    }
    const QRect room(0, 56, 640, 344);
    // The left column ends at 12 + 186 = 198 and the card keeps 2 clear of it, hence 200. It then
    // ends at y 215, well above Orbit at 319.
    EXPECT_EQ(surfacePromptClearOf(QRect(180, 56, 280, 159), room, controls), QRect(200, 56, 280, 159))
        << "moved right of the left column, above Orbit";
    EXPECT_EQ(surfacePromptClearOf(QRect(180, 20, 280, 120), QRect(0, 0, 640, 400), controls), QRect(180, 20, 280, 120))
        << "over no control it stays";
    // At 600 wide the card cannot stand beside the left column, and the 125 between the room's top
    // and the right column at 181 is too low for its height of 159.
    EXPECT_EQ(surfacePromptClearOf(QRect(180, 56, 600, 159), room, controls), QRect(180, 56, 600, 159))
        << "no place in the room: as placed";
    // The band ends at 56 + 150 = 206, so with the same gap of 2 the card starts at 208 and ends
    // at 367, inside the room's 400.
    EXPECT_EQ(surfacePromptClearOf(QRect(180, 56, 280, 159), room, QRect(0, 56, 640, 150)), QRect(180, 208, 280, 159))
        << "below a band that fills the room's width";
}

}  // namespace
