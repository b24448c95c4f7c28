/*
 * Turns the engine's task phase from text into an enum and steps the reply phase with a switch,
 * keeping no state of its own. Only the polled event looks at the engine's phase; the other events
 * decide from the event and, for an ended reply, the current phase.
 */
#include "chat/reply_phase.h"

namespace reply_phase {

EnginePhase enginePhaseOf(std::string_view taskPhase) {
    if (taskPhase.empty() || taskPhase == "idle") {
        return EnginePhase::idle;
    }
    if (taskPhase == "chat_load") {
        return EnginePhase::chatLoad;
    }
    if (taskPhase == "chat_generate") {
        return EnginePhase::chatGenerate;
    }
    if (taskPhase == "rag_download") {
        return EnginePhase::ragDownload;
    }
    if (taskPhase == "rag_ingest") {
        return EnginePhase::ragIngest;
    }
    return EnginePhase::other;
}

bool replying(ReplyPhase phase) {
    return phase == ReplyPhase::generating || phase == ReplyPhase::plexReply || phase == ReplyPhase::finishing;
}

ReplyPhase next(ReplyPhase phase, Event event, EnginePhase engine) {
    switch (event) {
        case Event::polled:
            // A running reply is its owner's: only its own events end it.
            if (replying(phase)) {
                // A poll that reads "idle" during plexReply would otherwise end a reply that is
                // still running on the host.
                return phase;
            }
            // The RAG phases and unknown names count as idle here.
            return engine == EnginePhase::chatGenerate ? ReplyPhase::generating
                   : engine == EnginePhase::chatLoad   ? ReplyPhase::loadingModel
                                                       : ReplyPhase::idle;
        case Event::sentLocally:
            return ReplyPhase::generating;
        case Event::sentToHost:
            return ReplyPhase::plexReply;
        case Event::refused:
        case Event::replyOver:
            return ReplyPhase::idle;
        case Event::replyEnded:
            // An end reported twice stays in finishing, and one reported after replyOver leaves
            // idle as it is.
            return replying(phase) ? ReplyPhase::finishing : phase;
    }
    return phase;
}

}  // namespace reply_phase
