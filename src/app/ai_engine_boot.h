#pragma once

#include <QString>

class KessalEngine;

// The shared engine's first steps on an AI page's boot: the physics library bound for a native boot, then the AI
// storage rooted at the models folder. Returns that folder; throws as the steps do.
QString prepareAIEngine(KessalEngine& engine);
