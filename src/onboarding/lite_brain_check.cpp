/*
 * Decides whether first-run setup can be skipped, by asking the stored disclaimer first and then
 * the engine's model catalog through a replaceable reader.
 */
#include "onboarding/lite_brain_check.h"

#include <exception>

#include <QDebug>

#include "app/zozizadivo_storage.h"
#include "engine/kessal_engine.h"
#include "onboarding/onboarding_store.h"

AiCatalogReader engineCatalogReader(std::shared_ptr<KessalEngine> engine) {
    // The reader shares ownership of the engine, which therefore lives as long as a copy of the
    // reader does. The folder is set again before each read.
    return [engine = std::move(engine)](const QString& modelsDir) {
        engine->setAIStorageRoot(modelsDir.toStdString());
        return engine->aiCatalog();
    };
}

bool liteBrainSetupDone(const OnboardingStore& store, const AiCatalogReader& readCatalog) {
    // Until the disclaimer is accepted, neither the models folder nor the engine is asked.
    if (!store.aiRiskDisclaimerAccepted()) {
        return false;
    }
    try {
        return OnboardingStore::isLiteBrainReady(readCatalog(ZozizadivoStorage::modelsDir()));
    } catch (const std::exception& error) {
        qWarning() << "OnboardingGate: the small model check failed:" << error.what();
        return false;
    }
}
