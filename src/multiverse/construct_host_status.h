#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

// What the construct host panel shows of the engine's planet-surface host: the fields of its status reply, with
// the panel's starting values.
struct ConstructHostStatus {
    static constexpr std::int32_t kDefaultPort = 17000;
    static constexpr std::int32_t kDefaultPlayers = 2;

    bool running = false;
    bool atHome = true;
    std::int32_t port = kDefaultPort;
    std::int32_t players = kDefaultPlayers;
    std::int32_t viewMode = 0;  // 0 orbit, 1 walk, 2 split (3 first person)
    std::int32_t activeSlot = 0;
    QString modeLabel = QStringLiteral("orbit");

    // The status JSON text: "running" is set only by true and "at_home" cleared only by false; numbers are
    // truncated toward zero (saturating); a missing or null key takes its default. "players" is taken only while
    // the host runs: a missing or null one, or any while it does not run, keeps the current count.
    // None, so that nothing changes, when the text is not a JSON object or a value has the wrong kind (a number
    // that is not a number, a label that is not a string).
    static std::optional<ConstructHostStatus> parse(std::string_view text, std::int32_t currentPlayers);

    bool operator==(const ConstructHostStatus&) const = default;
};
