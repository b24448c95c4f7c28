#pragma once

#include <string_view>

// What runs for the open conversation. A reply's phase is its owner's (ChatReply) from the send until the reply is
// over: the poll and the wait only hand it events. The poll follows the engine's task for the model loads.
enum class ReplyPhase {
    idle,          // nothing runs
    loadingModel,  // the engine loads a model
    generating,    // the engine generates a reply, or the send road has just asked it for one
    plexReply,     // the send road has asked the multiplex host for a reply (the engine's own task stays idle)
    finishing,     // the reply's text is in; its end is being worked out and saved
};

// The phase changes as pure functions of the phase and what happened.
namespace reply_phase {

// The engine task's "phase" ("idle" when absent), read once where the task is read.
enum class EnginePhase { idle, chatLoad, chatGenerate, ragDownload, ragIngest, other };
EnginePhase enginePhaseOf(std::string_view taskPhase);

enum class Event {
    polled,       // the poll read the engine's task phase
    sentLocally,  // the send road asked the engine for a reply
    sentToHost,   // the send road asked the multiplex host for a reply
    refused,      // the engine or the host refused to start the reply
    replyEnded,   // the reply's end was seen (by the poll or the wait); its end is worked out and saved
    replyOver,    // the reply is saved, or it failed and said so
};

// The phase after the event; `engine` is the task's phase read by a poll.
ReplyPhase next(ReplyPhase phase, Event event, EnginePhase engine = EnginePhase::idle);
// A reply runs: the phase is its owner's, and no move leaves, replaces or clears its conversation.
bool replying(ReplyPhase phase);

}  // namespace reply_phase
