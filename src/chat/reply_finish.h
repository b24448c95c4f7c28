#pragma once

#include <exception>
#include <optional>
#include <string>

#include <QString>

#include "base/kessal_json.h"
#include "chat/chat_json_file.h"
#include "chat/sentence_reactions.h"

// What the end of a local reply works out from the engine's records and the conversation as it stood, all of it
// away from the UI thread: the thread's last sentence reactions, the engine's history merged in with the reply's
// hits and metrics (a Qwen repo's turns split into thinking and answer), and the turns dumped for their file.
struct ReplyFinishInput {
    // The stream record's bytes: a thread's last sentences react to what the reply shows at its end.
    std::optional<std::string> stream;
    std::optional<std::string> history;
    QString repoId;
    // The conversation, the turn the reply streamed into and its reactions so far.
    KessalJson turns;
    std::optional<int> streamTurn;
    bool reacting = false;
    SentenceStreamReactions sentences;
    KessalJson reactions;
    KessalJson ragHits;
    std::optional<KessalJson> metrics;
    // The merged turns are dumped for a save.
    bool dump = false;
};

struct ReplyFinish {
    // The conversation it was worked out from, to tell whether the page's has moved on since.
    KessalJson pageTurns;
    // A record that could not be read: nothing else is set.
    std::exception_ptr failure;
    // A thread's reactions after its last sentences, and its conversation with them when they changed it.
    SentenceStreamReactions sentences;
    KessalJson reactions;
    std::optional<KessalJson> reactedTurns;
    // A history row that is not a turn record: nothing is merged.
    std::exception_ptr rowFailure;
    // The conversation with the history merged in (none when the history could not be read), where the reply's
    // turn stands in it, and the merged turns dumped when asked for.
    std::optional<KessalJson> turns;
    std::optional<int> replyTurn;
    std::optional<chat_json_file::Dumped> dumped;
};

// Never throws; the failures are in the result.
ReplyFinish finishReply(ReplyFinishInput input);
