/*
 * Tracks which pointer holds which pad button and turns presses and releases into commands. press
 * records the pointer and release removes it, so each pointer holds at most one button at a time.
 * Key buttons give a command on both press and release, other actions on press alone.
 */
#include "scenes/scene_control_pad_keys.h"

std::optional<ScenePadCommand> ScenePadHolds::press(int pointerId, std::size_t button) {
    // A pointer already down is ignored until its release; otherwise the first button's key would
    // get no release.
    if (button >= kScenePadButtons.size() || m_down.contains(pointerId)) {
        return std::nullopt;
    }
    const ScenePadButton& pressed = kScenePadButtons[button];
    // Recorded for every action, so held() also lists buttons whose release gives no command.
    m_down.emplace(pointerId, button);
    if (pressed.action != ScenePadAction::key) {
        return ScenePadCommand{pressed.action, {}, true};
    }
    return ScenePadCommand{ScenePadAction::key, QString::fromLatin1(pressed.keyName), true};
}

std::optional<ScenePadCommand> ScenePadHolds::release(int pointerId) {
    const auto down = m_down.find(pointerId);
    if (down == m_down.end()) {
        return std::nullopt;
    }
    const ScenePadButton& released = kScenePadButtons[down->second];
    // Erasing is fine while `released` is in use, as it refers to the button table and not to the
    // map.
    m_down.erase(down);
    if (released.action != ScenePadAction::key) {
        return std::nullopt;
    }
    return ScenePadCommand{ScenePadAction::key, QString::fromLatin1(released.keyName), false};
}

std::vector<ScenePadCommand> ScenePadHolds::releaseAll() {
    std::vector<ScenePadCommand> released;
    while (!m_down.empty()) {
        // Each release removes an entry even when it returns nothing, so the loop ends. With one
        // key and one other action held, the result is a single command.
        if (std::optional<ScenePadCommand> up = release(m_down.begin()->first)) {
            released.push_back(std::move(*up));
        }
    }
    return released;
}

std::vector<std::size_t> ScenePadHolds::held() const {
    std::vector<std::size_t> held;
    // Two pointers on the same button list it twice.
    for (const auto& [pointer, button] : m_down) {
        held.push_back(button);
    }
    return held;
}
