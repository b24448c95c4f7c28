#pragma once

class AudioStore;
class OnboardingStore;
class PlanetResourceStore;
class SceneAudioDirector;

// The process-wide services the world's syncs and polls act on besides the engine; tests hand in their own.
struct WorldServices {
    AudioStore& audio;
    SceneAudioDirector& sceneAudio;
    OnboardingStore& onboarding;
    PlanetResourceStore& resources;

    // The application's instances.
    static WorldServices app();
};
