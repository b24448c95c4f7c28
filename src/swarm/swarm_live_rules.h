#pragma once

#include <QString>

struct SwarmActiveVoteSession;

// What the live vote panel says of the active vote (null: none). The panel only reads these.
namespace swarm_live_rules {

// "Swarm vote" without a vote, "Swarm voting…" while it runs, else how it ended: "Vote complete", "Vote failed"
// or "Vote cancelled".
QString title(const SwarmActiveVoteSession* session);
// "No active vote"; "2 of 5 answered" while it runs; "Saved to Past votes" only when it was saved, else
// "Not saved".
QString subtitle(const SwarmActiveVoteSession* session);
// The panel closes when no vote runs; otherwise it shows closeRefusal() and offers the controller's cancel().
bool canClose(const SwarmActiveVoteSession* session);
QString closeRefusal();

}  // namespace swarm_live_rules
