#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "engine/kessal_reply.h"

class KessalEngine;
class OnboardingStore;

// Points the engine's AI storage at the models folder and reads the engine's model catalog.
using AiCatalogReader = std::function<KessalRows(const QString& modelsDir)>;

// The reader over an engine: setAIStorageRoot with the folder, then aiCatalog.
AiCatalogReader engineCatalogReader(std::shared_ptr<KessalEngine> engine);

// Whether the first-run setup can be left out: the AI risk disclaimer was accepted and the small default model
// is ready to run. Any failure on the way (no models folder, an engine error) counts as not ready; never throws.
bool liteBrainSetupDone(const OnboardingStore& store, const AiCatalogReader& readCatalog);
