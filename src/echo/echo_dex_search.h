#pragma once

#include <string>
#include <vector>

#include "echo/echo_trait.h"

// The line a codex entry is searched by: "#" + codex number, display label, biome, role and act name, joined by
// spaces and lower-cased.
std::string echoDexSearchLine(const EchoTrait& trait);
// The entries whose search line holds the lower-cased search text (not trimmed), in their order; an empty text
// keeps every entry.
std::vector<EchoCodexEntry> filterDexEntries(const std::vector<EchoCodexEntry>& entries, const std::string& search);
