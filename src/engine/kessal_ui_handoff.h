#pragma once

#include <functional>

class QObject;

// How the binding's workers hand their results to the UI thread: a worker posts a call, the UI thread runs it.
// A future the callers hold is completed inside such a call, so its continuations only ever run on the UI thread
// and never race the worker that produced the value.
namespace kessal_ui_handoff {

// UI thread. The object on the UI thread that runs the posted calls: made on first use as a child of the
// application object, so it goes with it. Null without an application object.
QObject* home();

// Any thread. Runs `call` on the UI thread after the calls posted before it. Once home() is gone (the
// application object was destroyed) `call` is dropped here without running.
void post(std::function<void()> call);

}  // namespace kessal_ui_handoff
