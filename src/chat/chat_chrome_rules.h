#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"

// What the chat's header band is given by the page.
struct ChatChromeInputs {
    std::optional<QString> repoId;
    const KessalJson* status = nullptr;       // the last chat status record
    const KessalJson* task = nullptr;         // the last engine task record
    const KessalJson* lastMetrics = nullptr;  // the last reply's metrics, or none
    int ragHitCount = 0;
    int maxReplyTokens = 0;
    std::optional<long long> memoryCount;
    bool zarnikLane = false;
};

// The band's flags for the open chat; a task of another model leaves loading and generating false.
struct ChatChromeFlags {
    bool loading = false;
    bool generating = false;
    bool ready = false;
    bool hasModel = false;
};

// What a chip's tap opens.
enum class ChatChipAction { none, memory, replyLimit, ragHits };

struct ChatStatChip {
    QString label;
    QString value;
    ChatChipAction action = ChatChipAction::none;
    bool highlight = false;

    bool operator==(const ChatStatChip&) const = default;
};

namespace chat_chrome_rules {

ChatChromeFlags flags(const ChatChromeInputs& in);
// The chips in their order. The memory chip has a tap only in the library lane.
std::vector<ChatStatChip> chips(const ChatChromeInputs& in);

// One digit after the point and " tok/s"; "—" for a missing value or one that is not a number.
QString formatTps(const KessalJson* value);
// No digits after the point and " MB"; "—" likewise.
QString formatMb(const KessalJson* value);
// The budget was smaller than the request.
bool replyWasCapped(const KessalJson* metrics);
// "budget/requested" for a capped reply, else the configured limit.
QString replyChipValue(const KessalJson* metrics, int maxReplyTokens);

}  // namespace chat_chrome_rules
