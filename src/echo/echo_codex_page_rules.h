#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The codex page's stats line: "<species> species · <captures> captures · <following>/8 active". The party
// always has eight places, whatever the engine's poll says its size is.
std::string echoCodexStatsLine(std::size_t species, std::int64_t captures, std::int64_t following);

// The rows of a filled party slot's menu.
enum class EchoSlotMenuChoice { changeEcho = 1, removeFromParty = 2 };
