// The portrait views: where the capsule sits, what the badge shows for each kind of trait, and what the hero and
// avatar frames add, read from rendered pixels.

#include <QImage>

#include <gtest/gtest.h>

#include "echo/ui/echo_portrait.h"

namespace {

// Biome and role are fixed and every call here leaves the hue at 3, so the cases differ only in
// act and cue.
EchoTrait portraitTrait(std::int64_t act, const std::string& cue, std::int64_t hue = 3) {
    EchoTrait trait;
    trait.act = act;
    trait.actCue = cue;
    trait.hue = hue;
    trait.biomeId = 1;
    trait.role = "rift";
    return trait;
}

// Paints the widget at its preferred size without showing it. The flags hold DrawChildren but not
// DrawWindowBackground, so the window background stays out and a pixel with alpha 0 means that
// nothing was painted there.
QImage rendered(QWidget& widget) {
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether any pixel of the area is drawn.
bool anyInk(const QImage& image, const QRect& area) {
    // QRect's bottom() and right() name the last row and column inside the area, hence <=. An
    // empty area runs no iteration and counts as undrawn. The area must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

// The strip right of the capsule that only a badge reaches.
QRect rightOfCapsule(const EchoPortrait& portrait) {
    // The aligned rectangle is the whole-pixel box around the capsule, and one further column is
    // skipped so that the capsule's smoothed edge is not taken for a badge. With a width of 60 and
    // box.right() at 47, the strip covers columns 49 to 59.
    const QRect box = portrait.capsuleBox().toAlignedRect();
    return QRect(box.right() + 2, box.top(), portrait.width() - box.right() - 2, box.height());
}

TEST(EchoPortraitViews, TheCapsuleIsCentredInItsBoxAndTheBadgeReachesPastIt) {
    EchoPortrait plain(portraitTrait(1, "rotate_x"), 52, false, false);
    const QRectF box = plain.capsuleBox();
    EXPECT_DOUBLE_EQ(box.height(), 52);
    EXPECT_DOUBLE_EQ(box.width(), 0.68 * 52);
    EXPECT_NEAR(box.center().x(), plain.sizeHint().width() / 2.0, 0.5);
    EXPECT_NEAR(box.center().y(), plain.sizeHint().height() / 2.0, 0.5);
    EXPECT_FALSE(anyInk(rendered(plain), rightOfCapsule(plain))) << "without a badge nothing passes the capsule";

    struct BadgeCase {
        const char* name;
        EchoTrait trait;
        bool inkPastTheCapsule;
    };
    // The badge is asked for in each case, so an empty strip comes from the trait alone: act 0
    // with an empty cue has nothing to show.
    const std::vector<BadgeCase> cases = {
        {"glyph of a spin echo", portraitTrait(1, "rotate_x"), true},
        {"cue of an emoji echo without a persona", portraitTrait(0, "wave"), true},
        {"emoji echo with an empty cue", portraitTrait(0, ""), false},
        {"persona with an emoji", portraitTrait(0, "e12"), true},
    };
    for (const BadgeCase& c : cases) {
        EchoPortrait portrait(c.trait, 52, true, false);
        EXPECT_EQ(anyInk(rendered(portrait), rightOfCapsule(portrait)), c.inkPastTheCapsule) << c.name;
    }
}

TEST(EchoPortraitViews, APersonaBadgeShowsItsEmojiOrTheIdText) {
    EchoPortrait withPower(portraitTrait(0, "e12"), 52, true, false);
    auto* thumb = withPower.findChild<EchoEmojiPersonaThumb*>();
    ASSERT_NE(thumb, nullptr);
    EXPECT_TRUE(thumb->showsImage());
    // 0.34 × 52 is 17.68, which rounds to 18 pixels.
    EXPECT_EQ(thumb->width(), qRound(0.34 * 52));
    EXPECT_GT(thumb->geometry().right(), withPower.capsuleBox().right()) << "the badge reaches past the capsule";

    // Persona 5 has no destruction power: its badge keeps the "e5" text for good.
    EchoEmojiPersonaThumb missing(5, 20);
    EXPECT_FALSE(missing.showsImage());
    EXPECT_TRUE(anyInk(rendered(missing), missing.rect()));

    EchoPortrait noBadge(portraitTrait(0, "e12"), 52, false, false);
    EXPECT_EQ(noBadge.findChild<EchoEmojiPersonaThumb*>(), nullptr);
}

TEST(EchoPortraitViews, TheCrestIsDrawnOnlyWhenAsked) {
    const EchoTrait trait = portraitTrait(2, "anchor");
    // The two portraits differ in the last flag alone and neither has a badge, so a differing
    // pixel can come only from the crest.
    EchoPortrait without(trait, 60, false, false);
    EchoPortrait with(trait, 60, false, true);
    const QImage a = rendered(without);
    const QImage b = rendered(with);
    // At size 60 the capsule is 0.68 × 60 = 40.8 wide, so the sampled point lies 3.6 + 2.04 = 5.64
    // below its top.
    const QRectF box = with.capsuleBox();
    // The bar's middle, 0.06 × size below the top plus half its height.
    const QPoint middle(qRound(box.center().x()), qRound(box.top() + 0.06 * 60 + 0.05 * box.width()));
    EXPECT_NE(a.pixel(middle), b.pixel(middle));
}

TEST(EchoPortraitViews, TheHeroHaloAndTheAvatarCircleFrameThePortrait) {
    const EchoTrait trait = portraitTrait(3, "pulse");
    EchoPortraitHero hero(trait, 96);
    // Built with badge and crest for its size hint alone; it is never painted.
    const EchoPortrait inner(trait, 96, true, true);
    EXPECT_EQ(hero.sizeHint().width(), hero.sizeHint().height());
    EXPECT_EQ(hero.sizeHint().height(), inner.sizeHint().height() + 40);
    const QImage halo = rendered(hero);
    EXPECT_EQ(qAlpha(halo.pixel(0, 0)), 0) << "the halo is round";
    // The hero is 40 taller than the portrait, which leaves 20 above it when centred, so row 12
    // can hold halo but no capsule.
    EXPECT_GT(qAlpha(halo.pixel(hero.width() / 2, 12)), 0) << "the halo shows above the portrait";

    EchoPortraitAvatar avatar(trait, 44);
    EXPECT_EQ(avatar.sizeHint(), QSize(44, 44));
    const QImage round = rendered(avatar);
    // The circle's radius is 22. Pixel (1, 1) lies about 29 from the centre and must stay clear,
    // while (3, 22) lies about 18.5 from it and must be tinted.
    EXPECT_EQ(qAlpha(round.pixel(1, 1)), 0) << "clipped to a circle";
    EXPECT_GT(qAlpha(round.pixel(3, 22)), 0) << "the tinted disc fills the circle beside the capsule";
    EXPECT_EQ(qAlpha(round.pixel(22, 22)), 255) << "the capsule fills the middle";
}

}  // namespace
