#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "morvi/morvi_layout.h"
#include "morvi/morvi_state.h"

// The panel's decisions over a state, without widgets.

// The status line before the first state arrives (and while the socket could not be bound).
inline constexpr const char* kMorviStatusWaitingForUdp = "waiting for UDP…";

// The status line for a received state: "listening — waiting for Brannix morvi1…" before the first valid line,
// else the run's label or layer count, the packet count and, for an unlabelled run, its parallel branches.
std::string morviStatusText(const MorviState& state);

// The text the canvas area shows when no layout with a node is on show.
std::string morviCanvasPlaceholder(const MorviState& state);

// The layout on show: a run's layout appears once all its layers have arrived, stays while that run goes on, and
// gives way to the placeholder when a new run begins, until that run is complete.
struct MorviLayoutHold {
    // The last complete layout of a run, and that run.
    std::shared_ptr<const MorviLayout> held;
    std::int64_t heldRun = -1;
    // The map `held` was built from; an unchanged map needs no new build.
    std::shared_ptr<const MorviEventMap> builtFrom;

    // The layout on show (nullptr: the placeholder).
    const std::shared_ptr<const MorviLayout>& shown() const { return held; }
};

// One folding step: the hold after `state` arrived. Builds a layout only when the run is complete and its map is
// not the one the held layout was built from.
MorviLayoutHold morviFoldLayout(MorviLayoutHold hold, const MorviState& state);
