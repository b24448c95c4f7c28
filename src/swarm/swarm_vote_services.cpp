/*
 * Fills the injected services with the application's own. The members are closures that fetch
 * their singleton when called, so building the services starts neither the engine nor the audio
 * store; timing keeps its defaults.
 */
#include "swarm/swarm_vote_services.h"

#include <utility>

#include <QTimer>

#include "app/audio_store.h"
#include "app/zozizadivo_storage.h"
#include "engine/kessal_engine.h"
#include "swarm/kessal_swarm_engine.h"

SwarmVoteServices defaultSwarmVoteServices() {
    SwarmVoteServices services;
    services.engine = []() -> SwarmVoteEngine& {
        // A local static, so copies of this service return the same adapter.
        static KessalSwarmEngine shared(KessalEngine::instance());
        return shared;
    };
    services.after = [](QObject* context, int delayMs, std::function<void()> step) {
        QTimer::singleShot(delayMs, context, std::move(step));
    };
    services.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    services.now = [] { return QDateTime::currentDateTime(); };
    services.bubbleSfxEnabled = [] { return AudioStore::instance().bubbleSfxEnabled(); };
    services.playBubble = [] { AudioStore::instance().playBubbleSound(); };
    services.modelsDir = [] { return ZozizadivoStorage::modelsDir(); };
    return services;
}
