/*
 * Turns a species' trait into the colours and face shape of its portrait by plain arithmetic, so
 * equal input gives an equal portrait. The role picks a row of a fixed table, whose body colour is
 * mixed with a tint computed from the hue. The face takes a starter name and the raw hue, hashes
 * them to a small index and draws nine numbers from it. The role then shifts a few of these.
 */
#include "echo/echo_visual.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Starter {
    const char* role;
    const char* name;
    QRgb body;
    QRgb eye;
    QRgb cheek;
    QRgb accent;
};

// The order matters at the front: starterOf() falls back to the first row.
constexpr Starter kStarters[] = {
    {"mend", "brin", 0xFF5A9AE8, 0xFFFAFAFF, 0xFFFF8C9A, 0xFF49E5FF},
    {"rift", "cinder", 0xFFE87840, 0xFFFFF8F0, 0xFFFFB080, 0xFFFFAA44},
    {"weft", "lace", 0xFF9B59D0, 0xFFF5EEFF, 0xFFC8A0E8, 0xFFAA88FF},
    {"bulwark", "grit", 0xFF6A8A78, 0xFFEEFFF0, 0xFF98B8A8, 0xFF88AA99},
};

const Starter& starterOf(const std::string& role) {
    for (const Starter& starter : kStarters) {
        if (role == starter.role) {
            return starter;
        }
    }
    return kStarters[0];
}

std::int64_t hueStep(std::int64_t hue) {
    // C++ keeps the sign of a remainder, so -1 % 12 is -1; adding 12 and reducing again gives 11,
    // while 12 gives 0.
    return (hue % 12 + 12) % 12;
}

int tintChannel(double angle) {
    // The sine spans -1..1, so the channel stays at about 0.10 to 0.80 of full: neither black nor
    // glaring.
    const long value = std::lround((std::sin(angle) * 0.35 + 0.45) * 255.0);
    return static_cast<int>(std::clamp(value, 0L, 255L));
}

// One of nine well-mixed reals in 0..1 for the personality index.
double faceRandom(std::uint32_t personality, std::uint32_t i) {
    // Unsigned arithmetic wraps at 32 bits by definition, which the mixing relies on. Changing a
    // constant here changes the faces of existing species.
    std::uint32_t x = personality * 7919u + i * 104729u + 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // The divisor is the largest 32-bit value, so 0 and 1 are both possible results.
    return static_cast<double>(x) / 4294967295.0;
}

void nudgeByRole(EchoFaceMorph& morph, const std::string& role) {
    if (role == "mend") {
        morph.mouthCurve += 0.12;
        morph.eyeOpen += 0.04;
    } else if (role == "rift") {
        morph.eyeWide += 0.15;
        morph.mouthOpen += 0.06;
    } else if (role == "weft") {
        morph.eyeSpacing -= 0.02;
        morph.eyeTilt += 0.04;
    } else if (role == "bulwark") {
        morph.browRaise += 0.12;
        morph.mouthWidth += 0.02;
    }
}

}  // namespace

EchoVisualPalette EchoVisualPalette::fromTrait(const EchoTrait& trait) {
    const Starter& starter = starterOf(trait.role);
    const double a = static_cast<double>(hueStep(trait.hue)) / 12.0 * 2.0 * std::numbers::pi;
    // The offsets put the channels about a third of a turn apart. Hue 0 gives sines of 0, 0.863
    // and -0.872, hence the tint (115, 192, 37).
    const QColor tint(tintChannel(a), tintChannel(a + 2.1), tintChannel(a + 4.2));
    return EchoVisualPalette{echoLerpColor(QColor::fromRgba(starter.body), tint, 0.55), QColor::fromRgba(starter.eye),
                             QColor::fromRgba(starter.cheek), QColor::fromRgba(starter.accent), starter.name};
}

int echoPersonalityIndex(const std::string& paletteName, std::int64_t hue) {
    std::uint32_t h = 0x811C9DC5u;
    const auto mix = [&h](std::uint32_t byte) { h = (h ^ byte) * 0x01000193u; };
    for (const char c : paletteName) {
        mix(static_cast<unsigned char>(c));
    }
    // The hue goes in unreduced, so hues 0 and 12 share a tint but feed different bytes to the
    // hash.
    mix(static_cast<std::uint32_t>(hue & 0xFF));
    mix(static_cast<std::uint32_t>((hue >> 8) & 0xFF));
    return static_cast<int>(h & 0xFFu);
}

EchoFaceMorph EchoFaceMorph::fromTrait(const EchoTrait& trait, const std::string& paletteName) {
    const auto p = static_cast<std::uint32_t>(echoPersonalityIndex(paletteName, trait.hue));
    const auto r = [p](std::uint32_t i) { return faceRandom(p, i); };
    EchoFaceMorph morph;
    // Each measure is a base plus a span times a number in 0..1: here 0.55 to 0.97.
    morph.eyeOpen = 0.55 + 0.42 * r(0);
    morph.eyeWide = 0.75 + 0.65 * r(1);
    morph.eyeSpacing = 0.12 + 0.12 * r(2);
    morph.eyeLevel = 0.36 + 0.10 * r(3);
    morph.mouthCurve = -0.35 + 1.1 * r(4);
    morph.mouthOpen = 0.22 * r(5);
    morph.mouthWidth = 0.09 + 0.1 * r(6);
    morph.browRaise = 0.55 * r(7);
    morph.eyeTilt = 0.14 * (r(8) - 0.5);
    // Comes last because it adds to the finished measures. Nothing clamps the sums: eyeOpen of
    // "mend" can reach 1.01.
    nudgeByRole(morph, trait.role);
    return morph;
}
