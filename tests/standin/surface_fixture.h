#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/standin_fixture.h"

// An engine with the world loaded and the player view entered, and the surface and echo replies read as JSON.
class SurfaceTest : public StandinTest {
protected:
    static uint64_t surfaceEngine();
    // The owned reply parsed as JSON and freed; null for an absent reply.
    static nlohmann::json owned(char* reply);
    template <KessalExport E>
    static nlohmann::json poll(uint64_t handle) {
        return owned(call<E>(handle));
    }
    // The control request {"teleport": where}.
    static void teleport(const std::string& where);
};
