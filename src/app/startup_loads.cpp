/*
 * Makes each start-up load in turn on the calling thread and posts the background work last,
 * skipping callbacks that are not set.
 */
#include "app/startup_loads.h"

#include <QCoreApplication>
#include <QDebug>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/scene_audio_director.h"
#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"

void runStartupLoads(const StartupLoads& later) {
    // Only StorageError is caught here: the loads below still run without a save folder, while
    // another exception would leave this function.
    try {
        ZozizadivoStorage::root();
    } catch (const StorageError& error) {
        qDebug().noquote() << "ZozizadivoStorage: " + error.message();
    }
    AudioStore::instance().load();
    SceneAudioDirector::instance().ensureLoaded();
    DevToolsStore::instance().load();
    if (later.onboardingFlags) {
        later.onboardingFlags();
    }
    if (later.planetResources) {
        later.planetResources();
    }
    if (later.startInBackground) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), later.startInBackground, Qt::QueuedConnection);
    }
}
