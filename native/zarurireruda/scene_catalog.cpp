/*
 * Turns the built-in scene list, expanded at compile time from a .def file, into JSON text.
 */
#include "zarurireruda/scene_catalog.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {
namespace {

struct BuiltinScene {
    int32_t index;
    const char* kind;
    const char* title;
};

// Each entry of the included list expands to one row through the macro defined just before it.
constexpr std::array kBuiltinScenes = {
#define KESSAL_BUILTIN_SCENE(index, kind, title) BuiltinScene{index, kind, title},
#include "scenes/builtin_scenes.def"
};
// Adding or removing a scene must go with moving kFirstScene or kLastScene, or the build stops
// here.
static_assert(kBuiltinScenes.size() == kLastScene - kFirstScene + 1);
static_assert(kBuiltinScenes.front().index == kFirstScene && kBuiltinScenes.back().index == kLastScene);

}  // namespace

std::string sceneCatalogJson() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const BuiltinScene& scene : kBuiltinScenes) {
        rows.push_back({{"index", scene.index}, {"title", scene.title}, {"kind", scene.kind}});
    }
    return rows.dump();
}

}  // namespace zarurireruda
