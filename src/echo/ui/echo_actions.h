#pragma once

#include <functional>
#include <memory>

#include <QFuture>

class KessalEngine;
class QWidget;

// The echo actions the world starts: each runs its engine calls, updates the codex store and tells the user
// through the context's notices.

// The magnet: absorbs the wild echo in reach, if any. A capture is recorded and saved, its effect plays and a
// notice points to the codex; a failure shows the engine's error text, when it gives one. onDone runs exactly
// once on every path, as the last step, also when an engine call throws; the future completes after it.
QFuture<void> echoTryMagnetAbsorb(std::shared_ptr<KessalEngine> engine, QWidget* context, std::function<void()> onDone);
