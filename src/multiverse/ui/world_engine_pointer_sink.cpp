/*
 * Passes pointer and scroll input to the engine, which is looked up again for each event. Each
 * input method wraps its engine call in a lambda for send, which drops the event when there is no
 * engine and logs a std::exception under the given text.
 */
#include "multiverse/ui/world_engine_pointer_sink.h"

#include <exception>
#include <utility>

#include "engine/kessal_engine.h"

WorldEnginePointerSink::WorldEnginePointerSink(std::function<std::shared_ptr<KessalEngine>()> engine)
    : m_engine(std::move(engine)) {}

void WorldEnginePointerSink::send(const char* edge, const std::function<void(KessalEngine&)>& call) {
    try {
        // The local shared pointer keeps the engine alive until the call returns, even if its
        // owner releases it.
        if (const std::shared_ptr<KessalEngine> engine = m_engine()) {
            call(*engine);
        }
    } catch (const std::exception& error) {
        m_failures.failed(edge, error);
    }
}

void WorldEnginePointerSink::pointerDown(double x, double y) {
    send("World: pointer down failed", [x, y](KessalEngine& engine) { engine.pointerDown(x, y); });
}

void WorldEnginePointerSink::pointerMove(double x, double y) {
    send("World: pointer move failed", [x, y](KessalEngine& engine) { engine.pointerMove(x, y); });
}

void WorldEnginePointerSink::pointerUp() {
    send("World: pointer up failed", [](KessalEngine& engine) { engine.pointerUp(); });
}

void WorldEnginePointerSink::scroll(double delta) {
    send("World: scroll failed", [delta](KessalEngine& engine) { engine.scroll(delta); });
}
