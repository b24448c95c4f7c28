#pragma once

#include <memory>

#include <QFuture>

// Engines of closed views that still hold the GPU: a boot still inside them, then their release and destruction.
// No other engine boots until they are done, so two engines never hold the GPU at once. UI thread only.
namespace kessal_gpu_handback {

// A hand-back under way; it ends when the last copy of the token goes.
using Token = std::shared_ptr<void>;
Token begin();

// Finished once every hand-back begun so far has ended (at once when none is under way).
QFuture<void> whenDone();

}  // namespace kessal_gpu_handback
