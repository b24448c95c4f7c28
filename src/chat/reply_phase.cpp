#include "chat/reply_phase.h"

namespace reply_phase {

namespace {

ReplyPhase ofEngine(std::string_view enginePhase) {
    if (enginePhase == "chat_generate") {
        return ReplyPhase::generating;
    }
    if (enginePhase == "chat_load") {
        return ReplyPhase::loadingModel;
    }
    return ReplyPhase::idle;
}

}  // namespace

ReplyPhase next(ReplyPhase phase, Event event, std::string_view enginePhase) {
    switch (event) {
        case Event::polled:
            // The host's reply is not the engine's job: only its wait ends it.
            return phase == ReplyPhase::plexReply ? phase : ofEngine(enginePhase);
        case Event::sentLocally:
            return ReplyPhase::generating;
        case Event::sentToHost:
            return ReplyPhase::plexReply;
        case Event::refused:
        case Event::replyEnded:
            return ReplyPhase::idle;
    }
    return phase;
}

bool pollSeesEngineJobEnd(ReplyPhase before, std::string_view enginePhase) {
    return (before == ReplyPhase::generating || before == ReplyPhase::loadingModel) && enginePhase == "idle";
}

}  // namespace reply_phase
