/*
 * Derives what the party screens show from a slot, a poll or a codex entry, without changing them.
 * The slot texts rest on echoSlotState, so a row and its pick card agree on whether the slot is
 * filled.
 */
#include "echo/echo_party_rules.h"

EchoSlotState echoSlotState(const EchoLoadoutSlot& slot) {
    // The flag decides before the trait does: a slot that carries a trait but is not assigned
    // still counts as empty.
    if (!slot.assigned) {
        return EchoSlotState::empty;
    }
    return slot.trait ? EchoSlotState::filled : EchoSlotState::zarniked;
}

std::string echoSlotRowNumber(const EchoLoadoutSlot& slot) {
    return std::to_string(slot.index + 1);
}

std::string echoSlotRowLabel(const EchoLoadoutSlot& slot) {
    switch (echoSlotState(slot)) {
        case EchoSlotState::empty:
            return "Tap to assign";
        case EchoSlotState::zarniked:
            return "Zarniked slot — tap to fix";
        case EchoSlotState::filled:
            break;
    }
    // Reached only in the filled state, which echoSlotState gives only when the trait is present;
    // the dereference relies on that.
    return slot.trait->displayLabel();
}

std::optional<std::string> echoSlotRowSecondLine(const EchoLoadoutSlot& slot) {
    if (echoSlotState(slot) != EchoSlotState::filled) {
        return std::nullopt;
    }
    return slot.called ? "Following" : "Stored";
}

bool echoSlotPickCardFilled(const EchoLoadoutSlot& slot) {
    return echoSlotState(slot) == EchoSlotState::filled;
}

std::string echoSlotPickCardLabel(const EchoLoadoutSlot& slot) {
    return echoSlotPickCardFilled(slot) ? "Replace" : "Empty";
}

// The flag alone is not enough, because echoPendingAssignLabel needs a trait to name.
bool echoPendingAssignShown(const EchoPoll& poll) {
    return poll.pendingAssign && poll.pendingTrait.has_value();
}

std::string echoPendingAssignLabel(const EchoTrait& trait) {
    return "Assign " + trait.displayLabel();
}

std::string echoTraitPickerLine(const EchoCodexEntry& entry) {
    // Appended piece by piece: GCC 12 warns falsely on a literal plus a temporary at -O3.
    std::string line = "#";
    line += std::to_string(entry.trait.dexNumber());
    line += " · ";
    line += entry.trait.biomeLabel();
    line += " · ×";
    line += std::to_string(entry.count);
    return line;
}

std::string echoTraitPickerTitle(std::int64_t slotIndex) {
    return "Assign to slot " + std::to_string(slotIndex + 1);
}
