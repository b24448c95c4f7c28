#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include <QString>

// The scene control pad's buttons and what pointers on them send, without widgets.

enum class ScenePadAction {
    key = 0,          // held while the pointer is down
    dropBatch = 1,    // once on pointer down
    despawnLast = 2,  // once on pointer down
};

struct ScenePadButton {
    const char* label;
    ScenePadAction action;
    const char* keyName;  // for keys only
};

// W; A S D; Q Sp E; Drop; Rmv.
inline constexpr std::array<ScenePadButton, 9> kScenePadButtons = {{
    {"W", ScenePadAction::key, "w"},
    {"A", ScenePadAction::key, "a"},
    {"S", ScenePadAction::key, "s"},
    {"D", ScenePadAction::key, "d"},
    {"Q", ScenePadAction::key, "q"},
    {"Sp", ScenePadAction::key, "space"},
    {"E", ScenePadAction::key, "e"},
    {"Drop", ScenePadAction::dropBatch, nullptr},
    {"Rmv", ScenePadAction::despawnLast, nullptr},
}};

// One call for the engine: a key going down or up, or an action.
struct ScenePadCommand {
    ScenePadAction action = ScenePadAction::key;
    QString keyName;
    bool down = false;

    bool operator==(const ScenePadCommand&) const = default;
};

// The buttons the pointers hold, each pointer by itself, so that several keys are held at once and a key dragged
// off its button is still let go when its pointer lifts.
class ScenePadHolds {
public:
    // A pointer going down on the button (an index into kScenePadButtons): its key goes down or its action runs
    // once. None for a pointer that is down already or an index out of range.
    std::optional<ScenePadCommand> press(int pointerId, std::size_t button);
    // A pointer lifted or cancelled: its key goes up; none when it holds no key.
    std::optional<ScenePadCommand> release(int pointerId);
    // Every pointer cancelled at once: the keys they hold go up.
    std::vector<ScenePadCommand> releaseAll();

    // The buttons held down now, by index, in pointer order.
    std::vector<std::size_t> held() const;

private:
    std::map<int, std::size_t> m_down;
};
