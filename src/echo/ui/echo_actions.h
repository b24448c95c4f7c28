#pragma once

#include <functional>
#include <memory>

#include <QFuture>

#include "echo/echo_poll.h"

class KessalEngine;
class QWidget;

// The echo actions the world starts. Each takes the world's engine, a widget of the caller's route as its
// context (for the notices, the effect and the pages), and a callback without arguments after which the world
// re-reads its echo poll.

// The magnet: absorbs the wild echo in reach, if any. A capture is recorded and saved, its effect plays and a
// notice points to the codex; a failure shows the engine's error text, when it gives one. onDone runs exactly
// once on every path, as the last step, also when an engine call throws; the future completes after it.
QFuture<void> echoTryMagnetAbsorb(std::shared_ptr<KessalEngine> engine, QWidget* context, std::function<void()> onDone);
// Merges the engine's codex into the store (not saved), then pushes the codex page inside a KessalEngineScope
// carrying the engine. Completes when the page is popped (at once when there is no navigator).
QFuture<void> openEchoCodexPage(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onChanged,
                                EchoPoll poll);
// With an echo waiting for a slot (pending assign and a pending trait): the assign sheet for it, completing when
// the sheet closes. Otherwise, while the context is shown, the codex page with onDone as its onChanged.
QFuture<void> openEchoAssignPanel(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onDone,
                                  EchoPoll poll);
