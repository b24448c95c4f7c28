#pragma once

#include <functional>
#include <memory>

#include "engine/edge_failure_log.h"
#include "multiverse/ui/multiverse_pointer_input.h"

class KessalEngine;

// The world viewport's pointer calls sent to the world's engine at the time of the call (none while it has no
// engine). A call that throws is logged once per kind of exception and goes no further.
class WorldEnginePointerSink : public WorldPointerSink {
public:
    explicit WorldEnginePointerSink(std::function<std::shared_ptr<KessalEngine>()> engine);

    void pointerDown(double x, double y) override;
    void pointerMove(double x, double y) override;
    void pointerUp() override;
    void scroll(double delta) override;

private:
    // Runs the call on the engine, if any; a failure is logged at that edge.
    void send(const char* edge, const std::function<void(KessalEngine&)>& call);

    std::function<std::shared_ptr<KessalEngine>()> m_engine;
    EdgeFailureLog m_failures;
};
