#include "zarurireruda/scene_catalog.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {
namespace {

constexpr int32_t kLastBuiltinDemo = 3;

constexpr std::array<const char*, kLastScene> kSceneTitles = {
    "Planet Stress (Go)",
    "Planet Physics (Go)",
    "Physics Lab (Go)",
    "Planet (JSON radial)",
    "Simple Car",
    "Bear / Dog Constraints",
    "Ragdoll Flail",
    "Ragdoll Sphere Joints",
    "Ragdoll Hinges",
    "Ragdoll Motors",
    "Swing / Whack-a-mole",
    "Reflex Automation",
    "Reflex Sequence Bowl",
    "Open The Gates",
    "Playground (possess Player)",
    "Jenga Tower",
    "Chain Reaction",
    "Ragdoll Falldown",
    "Simple Tower",
    "Ground Arena",
    "Bear or Dog",
    "Ghost Castle",
    "Mega Fortress",
    "Course 1",
    "Something Random",
    "Throw Down",
    "Wall n Ball",
    "Splat (stress)",
    "Human with AI",
};

}  // namespace

std::string sceneCatalogJson() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int32_t index = kFirstScene; index <= kLastScene; ++index) {
        rows.push_back({{"index", index},
                        {"title", kSceneTitles[static_cast<std::size_t>(index - kFirstScene)]},
                        {"kind", index <= kLastBuiltinDemo ? "go" : "json"}});
    }
    return rows.dump();
}

}  // namespace zarurireruda
