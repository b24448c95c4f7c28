#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "morvi/morvi_layout.h"
#include "morvi/morvi_listen.h"
#include "morvi/morvi_state.h"

// The panel's decisions over a state, without widgets.

// The status line before the first state arrives (and while the socket could not be bound).
inline constexpr const char* kMorviStatusWaitingForUdp = "waiting for UDP…";

// The status line for a received state: "listening — waiting for Brannix morvi1…" before the first valid line,
// else the run's label or layer count, the packet count and, for an unlabelled run, its parallel branches.
std::string morviStatusText(const MorviState& state);

// What the status line and the canvas say when the socket could not be bound: "Port N is in use by another
// program" when another socket holds the port; empty otherwise (the status keeps kMorviStatusWaitingForUdp).
std::string morviBindFailureText(MorviBindFailure failure, std::uint16_t port);

// The page's line under its help: where the socket listens, so a user whose sender on another machine is ignored
// knows why and how to open the feed (ZZ_MORVI_LISTEN=lan).
std::string morviListenHelpText(const MorviListenConfig& config);

// The console's header: "console (N)", then " · D dropped" once the kernel dropped datagrams.
std::string morviConsoleHeaderText(std::size_t lines, std::int64_t droppedDatagrams);

// The text the canvas area shows when no layout with a node is on show.
std::string morviCanvasPlaceholder(const MorviState& state);

// The layout on show: a run's layout appears once all its layers have arrived, stays while that run goes on, and
// gives way to the placeholder when a new run begins, until that run is complete.
struct MorviLayoutHold {
    // The last complete layout of a run, and that run.
    std::shared_ptr<const MorviLayout> held;
    std::int64_t heldRun = -1;
    // The layout revision `held` was built at; a map of the same revision needs no new build.
    std::uint64_t builtRevision = 0;

    // The layout on show (nullptr: the placeholder).
    const std::shared_ptr<const MorviLayout>& shown() const { return held; }
};

// One folding step: the hold after `state` arrived. Builds a layout only when the run is complete and its layout
// revision is not the one the held layout was built at: lines that bring only new times keep the held layout (its
// events keep their first times; the painter takes the times from the state).
MorviLayoutHold morviFoldLayout(MorviLayoutHold hold, const MorviState& state);
