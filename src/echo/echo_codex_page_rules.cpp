/*
 * Joins three counts into one line: 12, 40 and 3 give "12 species · 40 captures · 3/8 active".
 */
#include "echo/echo_codex_page_rules.h"

#include "echo/echo_poll.h"

std::string echoCodexStatsLine(std::size_t species, std::int64_t captures, std::int64_t following) {
    return std::to_string(species) + " species · " + std::to_string(captures) + " captures · " +
           std::to_string(following) + "/" + std::to_string(kEchoPartySlots) + " active";
}
