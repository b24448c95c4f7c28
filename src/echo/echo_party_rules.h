#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "echo/echo_poll.h"
#include "echo/echo_trait.h"

// What a party slot shows and does: an empty slot and a zarniked one (assigned, but its species is not known)
// open the trait picker; a filled one shows its species and opens the slot menu.
enum class EchoSlotState { empty, zarniked, filled };

EchoSlotState echoSlotState(const EchoLoadoutSlot& slot);

// A party row: its number (the slot's index + 1), its label and, for a filled slot only, "Following" or
// "Stored".
std::string echoSlotRowNumber(const EchoLoadoutSlot& slot);
std::string echoSlotRowLabel(const EchoLoadoutSlot& slot);
std::optional<std::string> echoSlotRowSecondLine(const EchoLoadoutSlot& slot);

// The assign sheet's card of a slot shows its species ("Replace") only when it is filled; a zarniked slot shows
// as "Empty".
bool echoSlotPickCardFilled(const EchoLoadoutSlot& slot);
std::string echoSlotPickCardLabel(const EchoLoadoutSlot& slot);

// The party tab offers the waiting echo only while the engine waits for a slot and names the echo.
bool echoPendingAssignShown(const EchoPoll& poll);
std::string echoPendingAssignLabel(const EchoTrait& trait);

// A trait picker row's second line: "#42 · Water · ×2".
std::string echoTraitPickerLine(const EchoCodexEntry& entry);
// The trait picker's title for a slot position: "Assign to slot 1" for position 0.
std::string echoTraitPickerTitle(std::int64_t slotIndex);
