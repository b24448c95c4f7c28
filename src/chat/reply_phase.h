#pragma once

#include <string_view>

// What runs for the open conversation, and which road owns it. The local road's phase follows the engine's task
// at every poll; a reply asked of the multiplex host is owned by its wait, which alone ends it, since the engine's
// own task stays idle meanwhile.
enum class ReplyPhase {
    idle,          // nothing runs
    loadingModel,  // the engine loads a model
    generating,    // the engine generates a reply, or the send road has just asked it for one
    plexReply,     // the send road has asked the multiplex host for a reply (the engine's own task stays idle)
};

// The phase changes as pure functions of the phase and what happened.
namespace reply_phase {

enum class Event {
    polled,       // the poll read the engine's task phase
    sentLocally,  // the send road asked the engine for a reply
    sentToHost,   // the send road asked the multiplex host for a reply
    refused,      // the engine or the host refused to start the reply
    replyEnded,   // the send road's wait for its reply ended (done or failed)
};

// The phase after the event; `enginePhase` is the task's phase ("idle" when absent) read by a poll.
ReplyPhase next(ReplyPhase phase, Event event, std::string_view enginePhase = {});
// A poll that reads this engine phase sees the end of an engine job it watched (the only time it reads the task's
// error and result): the phase before it was the engine's own, and the engine is "idle" now.
bool pollSeesEngineJobEnd(ReplyPhase before, std::string_view enginePhase);

}  // namespace reply_phase
