#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "models/ai_inference_backend.h"
#include "swarm/swarm_records.h"

// One voter of the vote that runs or has just run. Not saved; the runner fills it while it asks the voter.
struct SwarmLiveVoteEntry {
    QString name;  // the voter's shown name: entity name or "Buddy", persona name or "Persona"
    std::optional<QString> emojiAsset;
    SwarmMember member;
    QString displayText;
    QString fullResponse;
    QString voteWord;  // "yes", "no", "maybe" or ""
    bool pending = true;
    bool done = false;

    // All texts empty, pending.
    static SwarmLiveVoteEntry fromMember(const SwarmMember& member);
};

// How the active vote stands; one value, so running, finished and saved cannot disagree.
enum class SwarmVoteOutcome {
    running,
    saved,      // finished; its result is at the front of the list's results
    notSaved,   // finished, but no result was kept (no voters, or the list is gone)
    failed,     // ended by an error (error() says which); nothing saved
    cancelled,  // ended by the user; nothing saved
};

// The vote that runs or was last shown.
struct SwarmActiveVoteSession {
    QString groupId;
    QString question;  // trimmed
    QString repoId;
    AIInferenceBackend backend = AIInferenceBackend::gpu;
    std::vector<SwarmLiveVoteEntry> entries;  // the list's voter order at the start
    SwarmVoteOutcome outcome = SwarmVoteOutcome::running;
    std::optional<QString> error;

    bool running() const { return outcome == SwarmVoteOutcome::running; }
    bool finished() const { return !running(); }
    bool saved() const { return outcome == SwarmVoteOutcome::saved; }
};

// The counts a live view shows of the entries.
struct SwarmLiveCounts {
    int yes = 0;
    int no = 0;
    int maybe = 0;
    int idk = 0;  // done with a vote word that is none of the three
    int answered = 0;
    int total = 0;
};

namespace swarm_live {

// "Buddy" or "Persona" for a voter without a name.
QString voterName(const SwarmMember& member);
// The voter's name as a chip shows it, cut to a name's length.
QString shownVoterName(const SwarmMember& member);
// "assets/emoji/" + the persona file of a persona voter that has one (not empty); none otherwise.
std::optional<QString> emojiAsset(const SwarmMember& member);
SwarmLiveCounts counts(const std::vector<SwarmLiveVoteEntry>& entries);

}  // namespace swarm_live
