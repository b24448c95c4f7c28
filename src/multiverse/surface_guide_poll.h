#pragma once

#include <nlohmann/json_fwd.hpp>

// One on-screen guide target of the surface guide poll. Coordinates are fractions of the view.
struct SurfaceGuideTarget {
    bool active = false;
    double bearingDeg = 0;
    double anchorX = 0.5;
    double anchorY = 0.5;
    double targetX = 0.5;
    double targetY = 0.5;

    // Only the JSON true sets "active"; a missing key, null or a value of another kind takes the default. Anything
    // but an object gives the empty target.
    static SurfaceGuideTarget fromJson(const nlohmann::ordered_json& object);

    bool operator==(const SurfaceGuideTarget&) const = default;
};

// The engine's guide poll: the arrow to the nearest wild echo and the one to the nearest built patch.
struct SurfaceGuidePoll {
    SurfaceGuideTarget echo;
    SurfaceGuideTarget instance;

    // The targets under "echo" and "instance" of the engine's reply.
    static SurfaceGuidePoll fromJson(const nlohmann::ordered_json& object);
    // Both targets empty: nothing to guide to.
    static const SurfaceGuidePoll& empty();

    bool operator==(const SurfaceGuidePoll&) const = default;
};
