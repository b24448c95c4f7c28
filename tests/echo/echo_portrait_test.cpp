// The procedural portrait: its palette and face hashes, and the capsule painter against golden images.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "echo/echo_capsule_painter.h"
#include "echo/echo_visual.h"

namespace {

// Follows a trait through the portrait: the role picks a starter, whose name and the hue give the
// palette and the face, and the painter draws both into a capsule. The first tests pin the
// numbers, the middle ones say which trait fields may change the look and when a repaint is due,
// and the last ones render into images. Rendering is compared with itself, probed at a few pixels
// and matched against stored golden images. This helper lists a trait's fields in the order act,
// cue, hue, biome, role.
EchoTrait portraitTrait(std::int64_t act, const std::string& cue, std::int64_t hue, std::int64_t biome,
                        const std::string& role) {
    return EchoTrait{act, cue, hue, biome, role};
}

TEST(EchoVisualPalette, TheStarterOfTheRoleWithTheBodyTintedByTheHue) {
    // Each role has its own starter: mend gives "brin", rift "cinder", weft "lace" and bulwark
    // "grit". Hue 0 and hue 11 give different bodies for the same role.
    const EchoVisualPalette mend = EchoVisualPalette::fromTrait(portraitTrait(0, "", 0, 0, "mend"));
    EXPECT_EQ(mend.name, "brin");
    EXPECT_EQ(mend.body.rgba(), qRgb(104, 175, 125));
    // These literals are laid out as alpha, red, green, blue, so the leading FF means fully
    // opaque.
    EXPECT_EQ(mend.eye.rgba(), 0xFFFAFAFFu);
    EXPECT_EQ(mend.cheek.rgba(), 0xFFFF8C9Au);
    EXPECT_EQ(mend.accent.rgba(), 0xFF49E5FFu);
    EXPECT_EQ(EchoVisualPalette::fromTrait(portraitTrait(0, "", 11, 0, "mend")).body.rgba(), qRgb(79, 182, 142));
    const EchoVisualPalette rift = EchoVisualPalette::fromTrait(portraitTrait(3, "", 5, 0, "rift"));
    EXPECT_EQ(rift.name, "cinder");
    EXPECT_EQ(rift.body.rgba(), qRgb(192, 68, 117));
    EXPECT_EQ(rift.accent.rgba(), 0xFFFFAA44u);
    EXPECT_EQ(EchoVisualPalette::fromTrait(portraitTrait(0, "", 0, 0, "weft")).name, "lace");
    EXPECT_EQ(EchoVisualPalette::fromTrait(portraitTrait(0, "", 0, 0, "bulwark")).name, "grit");
}

TEST(EchoFaceMorph, HashedFromTheStarterNameAndTheHuesTwoLowBytes) {
    // Expected values computed independently from the hash's definition.
    EXPECT_EQ(echoPersonalityIndex("brin", 0), 254);
    EXPECT_EQ(echoPersonalityIndex("cinder", 5), 37);
    // A negative hue goes in through its two's complement bytes, so -1 contributes 0xFF twice. The
    // next line's 300 is 0x012C, which needs the second byte as well: bytes 0x2C and 0x01.
    EXPECT_EQ(echoPersonalityIndex("brin", -1), 212);
    EXPECT_EQ(echoPersonalityIndex("grit", 300), 162);
    // Hue 12 has the same colours as hue 0 but must hash differently, 18 against 254, because the
    // face uses the raw hue and not the hue modulo 12.
    EXPECT_EQ(echoPersonalityIndex("brin", 12), 18);

    const EchoFaceMorph mend = EchoFaceMorph::fromTrait(portraitTrait(0, "", 0, 0, "mend"), "brin");
    // Where an expected value is written as a sum, the first number comes from the hash and the
    // second is the role's nudge. Mend opens the eyes by 0.04 and lifts the mouth by 0.12; the
    // remaining fields are pure hash.
    EXPECT_NEAR(mend.eyeOpen, 0.9459706707289375 + 0.04, 1e-12);
    EXPECT_NEAR(mend.eyeWide, 1.276580973220193, 1e-12);
    EXPECT_NEAR(mend.eyeSpacing, 0.22260682685827063, 1e-12);
    EXPECT_NEAR(mend.eyeLevel, 0.4386061231928426, 1e-12);
    EXPECT_NEAR(mend.mouthCurve, 0.17403948102706102 + 0.12, 1e-12);
    EXPECT_NEAR(mend.mouthOpen, 0.16055938280666232, 1e-12);
    EXPECT_NEAR(mend.mouthWidth, 0.14089330485809903, 1e-12);
    EXPECT_NEAR(mend.browRaise, 0.04143233604064033, 1e-12);
    EXPECT_NEAR(mend.eyeTilt, 0.061497692915494014, 1e-12);

    // Rift widens the eyes by 0.15 and opens the mouth by 0.06, while bulwark below raises the
    // brow by 0.12 and widens the mouth by 0.02.
    const EchoFaceMorph rift = EchoFaceMorph::fromTrait(portraitTrait(0, "", 5, 0, "rift"), "cinder");
    EXPECT_NEAR(rift.eyeWide, 1.245035808811671 + 0.15, 1e-12);
    EXPECT_NEAR(rift.mouthOpen, 0.013365683763605935 + 0.06, 1e-12);
    const EchoFaceMorph bulwark = EchoFaceMorph::fromTrait(portraitTrait(0, "", 300, 0, "bulwark"), "grit");
    EXPECT_NEAR(bulwark.browRaise, 0.04078670821403776 + 0.12, 1e-12);
    EXPECT_NEAR(bulwark.mouthWidth, 0.1504436472664689 + 0.02, 1e-12);
    EXPECT_NEAR(bulwark.eyeTilt, -0.05947609646000809, 1e-12);
}

TEST(EchoPortraitLook, ActCueAndBiomeChangeNothingWhileHueAndRoleDo) {
    const EchoCapsulePainter base = EchoCapsulePainter::fromTrait(portraitTrait(0, "", 4, 0, "weft"));
    // Act, cue and biome all differ from the base while hue and role stay the same, so palette and
    // face must match exactly.
    const EchoCapsulePainter other = EchoCapsulePainter::fromTrait(portraitTrait(3, "pulse", 4, 6, "weft"));
    EXPECT_EQ(other.palette(), base.palette());
    EXPECT_EQ(other.morph(), base.morph());

    // 16 modulo 12 is 4, the hue of the base.
    const EchoCapsulePainter wrapped = EchoCapsulePainter::fromTrait(portraitTrait(0, "", 16, 0, "weft"));
    EXPECT_EQ(wrapped.palette(), base.palette()) << "the colours use the hue modulo 12";
    EXPECT_NE(wrapped.morph(), base.morph()) << "the face hashes the hue's low bytes";

    // Both faces are hashed from the same name and hue, so any difference between them is the role
    // nudge alone. A role that is not known borrows mend's palette but not its nudge.
    const EchoFaceMorph unknown = EchoFaceMorph::fromTrait(portraitTrait(0, "", 0, 0, "healer"), "brin");
    const EchoFaceMorph mend = EchoFaceMorph::fromTrait(portraitTrait(0, "", 0, 0, "mend"), "brin");
    EXPECT_EQ(EchoVisualPalette::fromTrait(portraitTrait(0, "", 0, 0, "healer")),
              EchoVisualPalette::fromTrait(portraitTrait(0, "", 0, 0, "mend")));
    EXPECT_NEAR(unknown.eyeOpen, mend.eyeOpen - 0.04, 1e-12) << "another role gets no nudge";
    EXPECT_NEAR(unknown.mouthCurve, mend.mouthCurve - 0.12, 1e-12);
    // Compared exactly, because mend does not nudge this field and both values come from the same
    // hash; the two above went through an addition and need a tolerance.
    EXPECT_EQ(unknown.eyeWide, mend.eyeWide);
}

TEST(EchoPortraitLook, RepaintsOnlyForAnotherBodyOrEyeOpening) {
    const EchoTrait t = portraitTrait(0, "", 2, 0, "mend");
    const EchoCapsulePainter painter = EchoCapsulePainter::fromTrait(t);
    EXPECT_FALSE(painter.shouldRepaint(EchoCapsulePainter::fromTrait(t)));
    EXPECT_TRUE(painter.shouldRepaint(EchoCapsulePainter::fromTrait(portraitTrait(0, "", 3, 0, "mend"))));
    EchoFaceMorph frown = painter.morph();
    frown.mouthCurve = -0.3;
    // A different mouth curve does not ask for a repaint, nor does the colour passed as third
    // argument. Code that animates just those has to trigger the repaint in another way.
    EXPECT_FALSE(painter.shouldRepaint(EchoCapsulePainter(painter.palette(), frown, Qt::red)));
    frown.eyeOpen += 0.1;
    EXPECT_TRUE(painter.shouldRepaint(EchoCapsulePainter(painter.palette(), frown, Qt::red)));
}

QImage render(const EchoTrait& t, double size) {
    const QSizeF box = echoPortraitBox(size);
    // Rounded up, so a box with a fractional size still fits in whole pixels.
    QImage image(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the corner checks and golden comparisons need a
    // clear background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EchoCapsulePainter::fromTrait(t).paint(painter, box);
    // Ends painting before the image is returned, so that no active painter still refers to it.
    painter.end();
    return image;
}

// Pixels that differ by more than 2 in any channel.
int differingPixels(const QImage& a, const QImage& b) {
    // Both images must have the same size, since the loops run over the first one's; the golden
    // test asserts that beforehand. A channel difference of 2 passes and 3 counts, and a pixel
    // counts once however many channels differ.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2) {
                ++count;
            }
        }
    }
    return count;
}

TEST(EchoPortraitPainting, DrawsTheSameCreatureEveryTimeAtAnySize) {
    const EchoTrait t = portraitTrait(1, "rotate_x", 7, 2, "rift");
    EXPECT_EQ(render(t, 96), render(t, 96));
    for (const double size : {24.0, 40.0, 333.0}) {
        const QImage image = render(t, size);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size << ": the capsule's corners stay clear";
        // Probes the third row from the bottom, because the last row may be only partly covered
        // when the box height is fractional.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() - 3)), 255) << size;
    }
}

// Set ZZ_UPDATE_GOLDEN=1 to rewrite the golden images after an intended change of the drawing.
TEST(EchoPortraitPainting, MatchesTheGoldenImages) {
    struct Case {
        const char* file;
        EchoTrait trait;
    };
    const std::vector<Case> cases = {
        {"mend_hue0.png", portraitTrait(0, "", 0, 0, "mend")},
        {"rift_hue5.png", portraitTrait(3, "pulse", 5, 4, "rift")},
        {"weft_hue9.png", portraitTrait(1, "rotate_x", 9, 1, "weft")},
        {"bulwark_hue2.png", portraitTrait(2, "anchor", 2, 3, "bulwark")},
        {"other_role_hue11.png", portraitTrait(0, "e4", 11, 6, "healer")},
    };
    // The build has to define this macro as a quoted string, because QStringLiteral takes nothing
    // but a literal.
    const QString folder = QStringLiteral(ZZ_ECHO_TEST_DATA);
    // Only the variable's presence counts: setting it to 0 or to an empty value rewrites the
    // images too.
    const bool update = qEnvironmentVariableIsSet("ZZ_UPDATE_GOLDEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage image = render(c.trait, 96);
        const QString path = folder + "/" + c.file;
        if (update) {
            QDir().mkpath(folder);
            ASSERT_TRUE(image.save(path));
        }
        // An update run comes through here as well, so each image just saved is read back and
        // compared. A missing file gives a null image, which the conversion passes on and the next
        // line reports by path.
        const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(golden.isNull()) << path.toStdString();
        // Has to stop the case on a mismatch, because the pixel comparison reads both images over
        // the first one's range.
        ASSERT_EQ(golden.size(), image.size());
        EXPECT_EQ(differingPixels(golden, image), 0);
    }
}

}  // namespace
