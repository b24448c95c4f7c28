#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/kessal_exports.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/export_table.h"
#include "zarurireruda/overrides.h"
#include "zarurireruda/value_text.h"

namespace zarurireruda {

// Every engine export runs its body through callExport: the call is counted, forced hangs, failures and
// replies of the control export apply, and the finished call is logged with its arguments and result. Nothing
// is thrown across the C boundary: an exception sets the last error and the export returns its failure value.

// The overrides that apply to one call, copied when it begins.
struct CallPlan {
    double startMs = 0;
    int32_t hangMs = 0;
    std::optional<ForcedFailure> fail;
    std::optional<ForcedReply> reply;
};

CallPlan beginCall(std::size_t exportIndex);
// A forced failure sets its error in the slot of the handle (or the global slot for calls without one).
void applyForcedFailure(std::optional<uint64_t> handle, const ForcedFailure& failure);
char* forcedReplyText(const ForcedReply& reply);
// An exception stopped the call: its text goes to the slot of the handle (or the global slot). Never throws.
void noteEscapedError(std::size_t exportIndex, std::optional<uint64_t> handle, std::exception_ptr error) noexcept;
void finishCall(std::size_t exportIndex, double startMs, std::vector<std::string> args,
                std::optional<std::string> result);

template <typename Fn>
struct FnParts;
template <typename R, typename... P>
struct FnParts<R (*)(P...)> {
    using Ret = R;
};

template <KessalExport E>
using ExportRet = typename FnParts<typename KessalExportTraits<E>::Fn>::Ret;

inline std::optional<uint64_t> handleArg() {
    return std::nullopt;
}
// Exports that take a handle take it first; no other export starts with a uint64_t.
template <typename First, typename... Rest>
std::optional<uint64_t> handleArg(First first, Rest...) {
    if constexpr (std::is_same_v<First, uint64_t>) {
        return first;
    } else {
        return std::nullopt;
    }
}

// The reply of a forced failure in the export's return type; unsigned and pointer results have no negative form.
template <typename R>
R statusAs(int32_t status) {
    if constexpr (std::is_pointer_v<R>) {
        return nullptr;
    } else if constexpr (std::is_unsigned_v<R>) {
        return status < 0 ? R{0} : static_cast<R>(status);
    } else {
        return static_cast<R>(status);
    }
}

// What an export returns when an exception stopped it: -1, 0 for unsigned and real results, NULL for pointers.
template <typename R>
R escapedResult() {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_floating_point_v<R>) {
        return R{0};
    } else {
        return statusAs<R>(-1);
    }
}

template <typename T>
std::string argText(T value) {
    if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, const char*>) {
        return pointerText(value);
    } else {
        return valueText(value);
    }
}

template <KessalExport E, typename Body, typename... Args>
ExportRet<E> runExport(Body&& body, Args... args) {
    using Ret = ExportRet<E>;
    constexpr std::size_t index = indexOf(E);

    CallPlan plan = beginCall(index);
    if (plan.hangMs > 0) {
        sleepRealMs(plan.hangMs);
    }
    std::vector<std::string> rendered{argText(args)...};
    if constexpr (std::is_void_v<Ret>) {
        if (plan.fail) {
            applyForcedFailure(handleArg(args...), *plan.fail);
        } else {
            std::forward<Body>(body)();
        }
        finishCall(index, plan.startMs, std::move(rendered), std::nullopt);
    } else {
        Ret result{};
        if (plan.fail) {
            applyForcedFailure(handleArg(args...), *plan.fail);
            result = statusAs<Ret>(plan.fail->status);
        } else if (plan.reply) {
            // The control export forces replies of owned-text exports only.
            if constexpr (std::is_same_v<Ret, char*>) {
                result = forcedReplyText(*plan.reply);
            }
        } else {
            result = std::forward<Body>(body)();
        }
        finishCall(index, plan.startMs, std::move(rendered), valueText(result));
        return result;
    }
}

template <KessalExport E, typename Body, typename... Args>
ExportRet<E> callExport(Body&& body, Args... args) noexcept {
    using Ret = ExportRet<E>;
    static_assert(std::is_same_v<typename KessalExportTraits<E>::Fn, Ret (*)(Args...)>,
                  "the arguments differ from the export table");
    try {
        return runExport<E>(std::forward<Body>(body), args...);
    } catch (...) {
        noteEscapedError(indexOf(E), handleArg(args...), std::current_exception());
        return escapedResult<Ret>();
    }
}

}  // namespace zarurireruda
