/*
 * Binds the four shared instances into one struct of references, so the instances must outlive
 * each copy of it.
 */
#include "multiverse/world_services.h"

#include "app/audio_store.h"
#include "app/scene_audio_director.h"
#include "multiverse/planet_resource_store.h"
#include "onboarding/onboarding_store.h"

WorldServices WorldServices::app() {
    return {AudioStore::instance(), SceneAudioDirector::instance(), OnboardingStore::instance(),
            PlanetResourceStore::instance()};
}
