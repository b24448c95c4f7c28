/*
 * Gives the engine the models folder as UTF-8 and the caller the same path.
 */
#include "app/ai_engine_boot.h"

#include "app/zozizadivo_storage.h"
#include "engine/kessal_engine.h"

QString prepareAIEngine(KessalEngine& engine) {
    engine.bindJoltLibForNativeBoot();
    const QString folder = ZozizadivoStorage::modelsDir();
    engine.setAIStorageRoot(folder.toStdString());
    return folder;
}
