/*
 * Holds the steps around the body of an exported call: beginCall counts it and collects the
 * behaviour forced on that export, the middle functions carry out a forced or real failure or a
 * forced reply, and finishCall logs it. Each takes the state lock for itself, and the plan holds
 * copies, so the caller can act on it after beginCall returns.
 */
#include "zarurireruda/call_entry.h"

#include <exception>
#include <string>
#include <utility>

#include "zarurireruda/call_log.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

CallPlan beginCall(std::size_t exportIndex) {
    CallPlan plan;
    // Taken before the lock, so time spent waiting for the lock counts towards the call.
    plan.startMs = msSinceLoad();
    const Held held = lockState();
    countCall(held, exportIndex);
    const Overrides& forced = overrides(held);
    if (const auto hang = forced.hangMs.find(exportIndex); hang != forced.hangMs.end()) {
        // Only passes the length on; no waiting happens here under the lock.
        plan.hangMs = hang->second;
    }
    if (const auto fail = forced.fail.find(exportIndex); fail != forced.fail.end()) {
        plan.fail = fail->second;
    }
    if (const auto reply = forced.reply.find(exportIndex); reply != forced.reply.end()) {
        plan.reply = reply->second;
    }
    return plan;
}

void applyForcedFailure(std::optional<uint64_t> handle, const ForcedFailure& failure) {
    const Held held = lockState();
    setError(held, handle ? errorSlotOf(held, *handle) : kGlobalSlot, failure.error);
}

char* forcedReplyText(const ForcedReply& reply) {
    // A reply without a value becomes a null pointer, while an empty text still becomes an owned
    // string.
    if (!reply) {
        return nullptr;
    }
    const Held held = lockState();
    return makeOwnedText(held, *reply, TextOwner::Engine);
}

// The inner try rethrows to get at the message; the outer one catches whatever fails while
// building or storing it, since an exception leaving a noexcept function would end the process.
void noteEscapedError(std::size_t exportIndex, std::optional<uint64_t> handle, std::exception_ptr error) noexcept {
    try {
        std::string text = std::string(kKessalExportNames[exportIndex]) + ": ";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& escaped) {
            text += escaped.what();
        } catch (...) {
            text += "unknown error";
        }
        const Held held = lockState();
        setError(held, handle ? errorSlotOf(held, *handle) : kGlobalSlot, std::move(text));
    } catch (...) {
        // Out of memory even for the text: the failure value alone has to tell.
    }
}

void finishCall(std::size_t exportIndex, double startMs, std::vector<std::string> args,
                std::optional<std::string> result) {
    const Held held = lockState();
    recordCall(held, CallRecord{startMs, callingThread(), exportIndex, std::move(args), std::move(result)});
}

}  // namespace zarurireruda
