/*
 * Turns the loosely typed JSON records of the chat page into the header band's flags and its
 * ordered list of chips. The small readers at the top absorb null pointers, missing keys and wrong
 * types, so the rules above them need no checks of their own. chips() starts from flags(), adds
 * the chips that depend on the page's counts, and appends the metric chips when there is a metrics
 * object. Nothing is kept between calls.
 */
#include "chat/chat_chrome_rules.h"

#include <cmath>

#include "base/kessal_json.h"

namespace chat_chrome_rules {
namespace {

// Null in gives null out, so lookups can be nested without a check at each level. The pointer
// refers into `object` and lives no longer than it.
const KessalJson* member(const KessalJson* object, const char* key) {
    if (object == nullptr || !object->is_object()) {
        return nullptr;
    }
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

std::optional<double> number(const KessalJson* value) {
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

QString text(const KessalJson* object, const char* key) {
    const KessalJson* value = member(object, key);
    return value != nullptr && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// Strict about the type: a 1 or the string "true" counts as false.
bool isTrue(const KessalJson* object, const char* key) {
    const KessalJson* value = member(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

// Cut towards zero and kept in the int64 range.
long long truncated(double value) {
    // Converting NaN or an out-of-range double to an integer is undefined behaviour, so both are
    // dealt with before the cast. The bound 9.2e18 lies a little below 2^63, which is about
    // 9.223e18.
    if (std::isnan(value)) {
        return 0;
    }
    const double cut = std::trunc(value);
    if (cut >= 9.2e18) {
        return 9'200'000'000'000'000'000LL;
    }
    if (cut <= -9.2e18) {
        return -9'200'000'000'000'000'000LL;
    }
    return static_cast<long long>(cut);
}

// The rate and memory chips are added even when their value is missing and then show a dash, while
// the trimmed and prefill token chips are left out.
void addMetricChips(std::vector<ChatStatChip>& out, const KessalJson* metrics) {
    out.push_back({QStringLiteral("Prefill"), formatTps(member(metrics, "prefill_tps"))});
    out.push_back({QStringLiteral("Decode"), formatTps(member(metrics, "decode_tps"))});
    // A missing count becomes 0 and a fraction such as 0.9 is cut to 0, so neither yields a chip.
    const long long dropped = truncated(number(member(metrics, "turns_dropped")).value_or(0));
    if (dropped > 0) {
        out.push_back({QStringLiteral("Trimmed"), QString::number(dropped) + QStringLiteral(" turns"),
                       ChatChipAction::none, true});
    }
    out.push_back({QStringLiteral("Total"), formatTps(member(metrics, "total_tps"))});
    out.push_back({QStringLiteral("RAM"), formatMb(member(metrics, "ram_mb"))});
    out.push_back({QStringLiteral("VRAM"), formatMb(member(metrics, "vram_mb"))});
    const KessalJson* prefillTokens = member(metrics, "prefill_tokens");
    if (prefillTokens != nullptr && !prefillTokens->is_null()) {
        // A string is taken as it is, because dump() would put quotes around it.
        const QString shown = prefillTokens->is_string() ? QString::fromStdString(prefillTokens->get<std::string>())
                                                         : QString::fromStdString(prefillTokens->dump());
        out.push_back({QStringLiteral("Prefill tok"), shown});
    }
}

}  // namespace

ChatChromeFlags flags(const ChatChromeInputs& in) {
    ChatChromeFlags out;
    const QString phase = text(in.task, "phase");
    const KessalJson* taskRepo = member(in.task, "repo_id");
    // False when no model is open or the task's repo_id is not a string, which leaves both task
    // flags false.
    const bool sameRepo = in.repoId && taskRepo != nullptr && taskRepo->is_string() &&
                          QString::fromStdString(taskRepo->get<std::string>()) == *in.repoId;
    out.loading = phase == QLatin1String("chat_load") && sameRepo;
    out.generating = phase == QLatin1String("chat_generate") && sameRepo;
    // Loading overrides a status that still says loaded; generating does not, so ready and
    // generating can both be true.
    out.ready = isTrue(in.status, "loaded") && !out.loading;
    out.hasModel = in.repoId.has_value();
    return out;
}

std::vector<ChatStatChip> chips(const ChatChromeInputs& in) {
    const ChatChromeFlags f = flags(in);
    std::vector<ChatStatChip> out;
    QString status;
    if (f.loading) {
        status = QStringLiteral("loading…");
    } else if (f.generating) {
        status = text(in.task, "detail");
        if (status.isEmpty()) {
            status = QStringLiteral("generating…");
        }
    } else {
        status = isTrue(in.status, "loaded") ? QStringLiteral("ready") : QStringLiteral("idle");
    }
    out.push_back({QStringLiteral("Status"), status});
    // A count of 0 still gets its chip; only an absent count leaves it out.
    if (in.memoryCount) {
        out.push_back({in.zarnikLane ? QStringLiteral("Aurn rows") : QStringLiteral("Indexed"),
                       QString::number(*in.memoryCount),
                       in.zarnikLane ? ChatChipAction::none : ChatChipAction::memory});
    }
    out.push_back({QStringLiteral("Reply"), replyChipValue(in.lastMetrics, in.maxReplyTokens),
                   ChatChipAction::replyLimit, replyWasCapped(in.lastMetrics)});
    if (in.ragHitCount > 0) {
        out.push_back({in.zarnikLane ? QStringLiteral("Recalled") : QStringLiteral("Retrieved"),
                       QString::number(in.ragHitCount), ChatChipAction::ragHits, true});
    }
    if (in.lastMetrics != nullptr && in.lastMetrics->is_object()) {
        addMetricChips(out, in.lastMetrics);
    }
    return out;
}

QString formatTps(const KessalJson* value) {
    const auto n = number(value);
    return n ? QString::number(*n, 'f', 1) + QStringLiteral(" tok/s") : QStringLiteral("—");
}

QString formatMb(const KessalJson* value) {
    const auto n = number(value);
    return n ? QString::number(*n, 'f', 0) + QStringLiteral(" MB") : QStringLiteral("—");
}

bool replyWasCapped(const KessalJson* metrics) {
    const auto requested = number(member(metrics, "reply_tokens_requested"));
    const auto budget = number(member(metrics, "reply_tokens_budget"));
    // Both numbers must be present, and the comparison is strict: a budget equal to the request is
    // not a cap.
    return requested && budget && *budget < *requested;
}

QString replyChipValue(const KessalJson* metrics, int maxReplyTokens) {
    if (!replyWasCapped(metrics)) {
        return QString::number(maxReplyTokens);
    }
    // The dereferences rely on replyWasCapped() having found both numbers. A budget of 512 for a
    // request of 1024 gives "512/1024".
    return QString::number(truncated(*number(member(metrics, "reply_tokens_budget")))) + QLatin1Char('/') +
           QString::number(truncated(*number(member(metrics, "reply_tokens_requested"))));
}

}  // namespace chat_chrome_rules
