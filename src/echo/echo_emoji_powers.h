#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

// Which powers the powers tab shows: every power, only those whose emoji is found, or only those not found.
enum class EmojiPowerFilter { all, unlocked, locked };

// A power's emoji is found when its id is among the captured persona ids or a codex entry carries it.
bool emojiPowerFound(const EmojiDestructionPower& power, const std::vector<EchoCodexEntry>& entries,
                     const std::set<std::int64_t>& capturedIds);
// The trait of the first codex entry that carries the power's id.
std::optional<EchoTrait> emojiPowerSample(const EmojiDestructionPower& power,
                                          const std::vector<EchoCodexEntry>& entries);
// How many powers of the list are found.
std::int64_t countFoundEmojiPowers(const std::vector<EmojiDestructionPower>& powers,
                                   const std::vector<EchoCodexEntry>& entries,
                                   const std::set<std::int64_t>& capturedIds);
// The powers that pass the filter and whose name, title, kind and cue (joined by spaces, lower-cased) hold the
// trimmed, lower-cased search text; in catalog order.
std::vector<EmojiDestructionPower> filterEmojiPowers(const std::vector<EmojiDestructionPower>& powers,
                                                     const std::vector<EchoCodexEntry>& entries,
                                                     const std::set<std::int64_t>& capturedIds, EmojiPowerFilter filter,
                                                     const std::string& search);
// The name of the trait's persona power when it has one, else the trait's display label.
std::string echoTraitDisplayLabel(const EchoTrait& trait);
