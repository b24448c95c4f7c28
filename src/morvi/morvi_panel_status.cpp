/*
 * Turns a receiver state into the panel's texts and picks the layout to show. The texts depend on
 * nothing but their arguments. The layout is folded from state to state: the caller hands in the
 * hold of the step before and must keep the returned one, because its run and revision decide
 * whether the next state needs a build.
 */
#include "morvi/morvi_panel_status.h"

#include <utility>

std::string morviListenHelpText(const MorviListenConfig& config) {
    if (config.scope == MorviListenScope::lan) {
        return "Listening on every network of this machine: lines from any sender on the LAN are taken.";
    }
    return "Listening on this machine only: lines sent from another machine are ignored. Start the app with "
           "ZZ_MORVI_LISTEN=lan to take them from the LAN.";
}

std::string morviStatusText(const MorviState& state) {
    if (state.eventCount() < 1) {
        return "listening — waiting for Brannix morvi1…";
    }
    // Built in one buffer: the panel makes one for every state.
    const std::optional<MorviEvent>& parallel = state.parallelLayer();
    std::string text;
    text.reserve(64 + state.runLabel().size());
    // A run label takes the place of both the layer count and the branch names.
    if (!state.runLabel().empty()) {
        text += state.runLabel();
        if (!state.topologyComplete()) {
            text += " (loading…)";
        }
    } else if (!parallel) {
        text +=
            state.topologyComplete() ? std::to_string(state.latestByIdx()->size()) + " layers" : "receiving layers…";
    } else {
        for (const MorviBranch& branch : parallel->branches()) {
            // Compares addresses, not values, so a branch equal to the first still gets its
            // separator.
            if (&branch != &parallel->branches().front()) {
                text += " + ";
            }
            text += morviBranchName(branch);
        }
        if (!parallel->combine().empty()) {
            text += " · ";
            text += parallel->combine();
        }
    }
    text += " · ";
    text += std::to_string(state.eventCount());
    text += " pkts";
    // An unlabelled run with branches Dense and MultiHeadAttention, combine "add" and 12 events
    // reads "Dense + MHA · add · 12 pkts · [Dense+MHA]". The bracket shows a remote branch by its
    // type, not as "regional".
    if (parallel && state.runLabel().empty()) {
        text += " · [";
        for (const MorviBranch& branch : parallel->branches()) {
            if (&branch != &parallel->branches().front()) {
                text += '+';
            }
            text += morviShortTypeName(branch.type());
        }
        text += ']';
    }
    return text;
}

std::string morviBindFailureText(MorviBindFailure failure, std::uint16_t port) {
    if (failure != MorviBindFailure::portInUse) {
        return {};
    }
    return "Port " + std::to_string(port) + " is in use by another program";
}

std::string morviConsoleHeaderText(std::size_t lines, std::int64_t droppedDatagrams) {
    std::string text = "console (" + std::to_string(lines) + ")";
    if (droppedDatagrams > 0) {
        text += " · " + std::to_string(droppedDatagrams) + " dropped";
    }
    return text;
}

std::string morviCanvasPlaceholder(const MorviState& state) {
    if (!state.runLabel().empty() && !state.topologyComplete()) {
        return state.runLabel() + "\nloading topology…";
    }
    return state.eventCount() < 1 ? "waiting for morvi1 JSON…" : "building layout…";
}

MorviLayoutHold morviFoldLayout(MorviLayoutHold hold, const MorviState& state) {
    // An incomplete state of the held run does not clear the layout; one of another run does.
    if (state.runId() != hold.heldRun && !state.topologyComplete()) {
        hold.held.reset();
    }
    if (!state.topologyComplete()) {
        return hold;
    }
    // Checks `held` as well, because the reset above leaves heldRun and builtRevision at their old
    // values.
    if (hold.held && hold.heldRun == state.runId() && hold.builtRevision == state.layoutRevision()) {
        return hold;
    }
    auto built = MorviLayout::build(*state.latestByIdx());
    // Without a built layout the old run and revision stay too, so the next complete state tries
    // again.
    if (!built) {
        return hold;
    }
    hold.held = std::make_shared<const MorviLayout>(std::move(*built));
    hold.heldRun = state.runId();
    hold.builtRevision = state.layoutRevision();
    return hold;
}
