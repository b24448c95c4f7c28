#pragma once

#include <functional>

// The loads that start-up makes before the application root runs, strictly in order: the save-folder root (a
// failure is only printed as "ZozizadivoStorage: " and the error), the audio settings, the scene cue list (a
// missing or malformed list is logged and the director stays unloaded), the developer settings, then the stores of
// later areas given here, in this order. No engine call is made.
struct StartupLoads {
    // Awaited after the developer settings: the onboarding flags.
    std::function<void()> onboardingFlags;
    // Awaited after the onboarding flags: the planet resource counters.
    std::function<void()> planetResources;
    // Posted last to the event loop, so it runs once the application root is up; nothing waits for it and its
    // failures are its own.
    std::function<void()> startInBackground;
};

void runStartupLoads(const StartupLoads& later = {});
