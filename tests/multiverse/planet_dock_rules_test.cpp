/*
 * Checks the rules behind the planet dock, from its measures to the look of a single button. The
 * window width gives the metrics; metrics, the enabled state and the open sheet give the list of
 * slots; and a slot's role, state and size give its opacities, ring and icon. A tap is judged
 * separately and answers which sheet should be open next. The rules return plain values, so no
 * window is needed to test them.
 */
#include "multiverse/planet_dock_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Sheet = MultiverseDockSheet;

// The limit lies at 520 and the width may be fractional, so 519.5 still gets the narrow layout.
// The reserve is the dock height plus the inset plus 12: 62 + 10 + 12 = 84 and 52 + 10 + 12 = 74.
TEST(PlanetDockRules, ANarrowWindowGetsTheLargerDockWithLabels) {
    struct Case {
        double width;
        bool mobile;
        int height, side, centre, gap, reserveWithInset10;
    };
    const Case cases[] = {
        {320, true, 62, 48, 56, 8, 84},  {440, true, 62, 48, 56, 8, 84},   {519.5, true, 62, 48, 56, 8, 84},
        {520, false, 52, 36, 44, 6, 74}, {1280, false, 52, 36, 44, 6, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const PlanetDockMetrics metrics = PlanetDockMetrics::forWidth(c.width);
        EXPECT_EQ(metrics.isMobile, c.mobile);
        EXPECT_EQ(metrics.dockHeight, c.height);
        EXPECT_EQ(metrics.btnSize, c.side);
        EXPECT_EQ(metrics.centerBtnSize, c.centre);
        EXPECT_EQ(metrics.slotGap, c.gap);
        EXPECT_EQ(metrics.reserveHeight(10), c.reserveWithInset10);
        // Labels follow the metrics alone, so every slot in the list must agree with the layout.
        for (const DockSlotSpec& slot : dockSlots(metrics, true, Sheet::none, true)) {
            EXPECT_EQ(slot.showLabel, c.mobile) << slot.label.toStdString();
        }
    }
}

// An empty answer means that nothing is to change, while Sheet::none asks for the open sheet to be
// closed; a caller must keep the two apart. Tapping Browse while another sheet is open switches to
// it directly, without closing first.
TEST(PlanetDockRules, ASheetTapOpensItClosesTheOpenOneAndDoesNothingWhileDisabled) {
    struct Case {
        bool enabled;
        Sheet active, tapped;
        std::optional<Sheet> asked;
    };
    const Case cases[] = {
        {true, Sheet::none, Sheet::browse, Sheet::browse}, {true, Sheet::browse, Sheet::browse, Sheet::none},
        {true, Sheet::poll, Sheet::browse, Sheet::browse}, {true, Sheet::poll, Sheet::poll, Sheet::none},
        {false, Sheet::none, Sheet::browse, std::nullopt}, {false, Sheet::browse, Sheet::browse, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.enabled << " " << int(c.active) << " " << int(c.tapped));
        EXPECT_EQ(dockSheetAfterTap(c.enabled, c.active, c.tapped), c.asked);
    }
}

// Collects the labels from left to right, so one comparison checks both which slots are present
// and their order.
QStringList dockSlotLabels(const std::vector<DockSlotSpec>& specs) {
    QStringList labels;
    for (const DockSlotSpec& slot : specs) {
        labels << slot.label;
    }
    return labels;
}

// The fourth argument of dockSlots decides whether Play is in the list and the optional fifth
// whether Chat is; a slot that is off is left out, not shown disabled. Positions therefore shift,
// and the indices used below hold only with both present.
TEST(PlanetDockRules, PlayShowsBetweenChatAndBrowseAndBrowseTurnsIntoItsCloseButtonWhileOpen) {
    const PlanetDockMetrics wide = PlanetDockMetrics::forWidth(1280);
    EXPECT_EQ(dockSlotLabels(dockSlots(wide, true, Sheet::none, true)), QStringList({"Chat", "Play", "Browse"}));
    EXPECT_EQ(dockSlotLabels(dockSlots(wide, true, Sheet::none, false)), QStringList({"Chat", "Browse"}));
    EXPECT_EQ(dockSlotLabels(dockSlots(wide, true, Sheet::none, true, false)), QStringList({"Play", "Browse"}));

    // Another sheet is open here, which must leave Browse in its normal form.
    const std::vector<DockSlotSpec> closed = dockSlots(wide, true, Sheet::poll, true);
    EXPECT_EQ(closed[0].tooltip, "Full AI chat");
    EXPECT_EQ(closed[1].tooltip, "Walk the planet");
    EXPECT_EQ(closed[2].tooltip, "Scenes & tools");
    EXPECT_EQ(closed[2].icon, DockSlotIcon::appGrid);
    EXPECT_FALSE(closed[2].active) << "only the Browse panel makes Browse active";

    const std::vector<DockSlotSpec> open = dockSlots(wide, true, Sheet::browse, true);
    EXPECT_EQ(open[2].tooltip, "Close browse");
    EXPECT_EQ(open[2].icon, DockSlotIcon::close);
    EXPECT_TRUE(open[2].active);
    EXPECT_FALSE(open[0].active);
    EXPECT_FALSE(open[1].active);

    // The side slot takes btnSize and Play takes centerBtnSize from the wide metrics, 36 and 44.
    EXPECT_EQ(open[0].size, 36);
    EXPECT_EQ(open[1].size, 44);
    EXPECT_TRUE(open[1].primary);
    for (const DockSlotSpec& slot : dockSlots(wide, false, Sheet::browse, true)) {
        EXPECT_FALSE(slot.enabled) << "every slot takes the dock's enabled";
    }
}

// Being disabled dims the icon in every role, but changes the fill only for plain slots, 0.06 to
// 0.03, and primary ones, 0.18 to 0.08; an active slot keeps 0.32. The ring depends on the role
// alone, and the glow needs a slot that is both primary and enabled. Sizes 48 and 56 share an icon
// size of 26, so the icon is not a fixed share of the button.
TEST(PlanetDockRules, ASlotsLookFollowsItsRoleAndEnabledState) {
    struct Case {
        const char* name;
        bool primary, active, enabled;
        int size;
        double fill;
        bool fillInAccent;
        double ring, ringWidth;
        bool glow, iconDim;
        int iconSize;
        bool labelInAccent;
    };
    const Case cases[] = {
        {"plain", false, false, true, 36, 0.06, false, 0, 1, false, false, 19, false},
        {"plain disabled", false, false, false, 36, 0.03, false, 0, 1, false, true, 19, false},
        {"active", false, true, true, 36, 0.32, true, 0.55, 1, false, false, 19, true},
        {"active disabled", false, true, false, 36, 0.32, true, 0.55, 1, false, true, 19, true},
        {"primary", true, false, true, 44, 0.18, true, 0.35, 1.5, true, false, 22, false},
        {"primary disabled: no glow", true, false, false, 44, 0.08, true, 0.35, 1.5, false, true, 22, false},
        {"narrow side button", false, false, true, 48, 0.06, false, 0, 1, false, false, 26, false},
        {"narrow primary", true, false, true, 56, 0.18, true, 0.35, 1.5, true, false, 26, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only role, state and size are set; the label, tooltip and icon keep their defaults
        // because the expected look does not depend on them.
        DockSlotSpec slot;
        slot.primary = c.primary;
        slot.active = c.active;
        slot.enabled = c.enabled;
        slot.size = c.size;
        const DockSlotLook look = dockSlotLook(slot);
        // Opacities are compared with a tolerance of a few rounding steps, so a computed value
        // need not match the literal bit for bit.
        EXPECT_DOUBLE_EQ(look.fillOpacity, c.fill);
        EXPECT_EQ(look.fillInAccent, c.fillInAccent);
        EXPECT_DOUBLE_EQ(look.ringOpacity, c.ring);
        EXPECT_DOUBLE_EQ(look.ringWidth, c.ringWidth);
        EXPECT_EQ(look.glow, c.glow);
        EXPECT_EQ(look.iconDim, c.iconDim);
        EXPECT_EQ(look.iconSize, c.iconSize);
        EXPECT_EQ(look.labelInAccent, c.labelInAccent);
    }
}

}  // namespace
