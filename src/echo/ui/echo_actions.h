#pragma once

#include <functional>
#include <memory>

#include <QFuture>

#include "echo/echo_poll.h"

class KessalEngine;
class QWidget;

// The echo actions the world starts. Each takes the world's engine, a widget of the caller's route as its
// context, and a callback without arguments after which the world re-reads its echo poll.

// Merges the engine's codex into the store (not saved), then pushes the codex page inside a KessalEngineScope
// carrying the engine. Completes when the page is popped (at once when there is no navigator).
QFuture<void> openEchoCodexPage(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onChanged,
                                EchoPoll poll);
// With an echo waiting for a slot (pending assign and a pending trait): the assign sheet for it, completing when
// the sheet closes. Otherwise, while the context is shown, the codex page with onDone as its onChanged.
QFuture<void> openEchoAssignPanel(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onDone,
                                  EchoPoll poll);
