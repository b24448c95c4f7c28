#pragma once

#include <cstdint>
#include <string>

#include <QColor>

#include "echo/echo_trait.h"

// The colours of a species' portrait: the starter palette of its role with the body tinted by its hue.
struct EchoVisualPalette {
    QColor body;
    QColor eye;
    QColor cheek;
    QColor accent;
    std::string name;  // the starter's name, the seed of the face

    // Roles other than "mend", "rift", "weft" and "bulwark" take the "mend" starter.
    static EchoVisualPalette fromTrait(const EchoTrait& trait);

    bool operator==(const EchoVisualPalette&) const = default;
};

// The shape of a species' face, hashed from its starter name and hue, then nudged by its role.
struct EchoFaceMorph {
    double eyeOpen = 0;
    double eyeWide = 0;
    double eyeSpacing = 0;
    double eyeLevel = 0;
    double mouthCurve = 0;
    double mouthOpen = 0;
    double mouthWidth = 0;
    double browRaise = 0;
    double eyeTilt = 0;  // radians

    static EchoFaceMorph fromTrait(const EchoTrait& trait, const std::string& paletteName);

    bool operator==(const EchoFaceMorph&) const = default;
};

// A 32-bit FNV-1a hash of the starter name and the hue's two low bytes, reduced to 0..255.
int echoPersonalityIndex(const std::string& paletteName, std::int64_t hue);
