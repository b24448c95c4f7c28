#pragma once

#include <QString>

struct SwarmMember;

// The texts a vote sends to the engine for one voter.
namespace swarm_prompt {

// The voter's persona prompt; for an entity voter without one, the persona of its buddy thread; else "You are
// <name>, a ZoziZadivo buddy."; then the reply rule.
QString systemPrompt(const SwarmMember& voter);
// The question in straight double quotes and the one-word rule.
QString votePrompt(const QString& question);

}  // namespace swarm_prompt
