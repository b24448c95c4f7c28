/*
 * Polls the multiplex status until the streamed reply ends, fails or runs out of time. The steps
 * share one progress record, which remembers the last sequence number and text, so that onText
 * gets a text when it changes and not at each poll. The events are read for an error once the
 * stream reports it is done.
 */
#include "chat/plex_generate_wait.h"

#include <memory>
#include <string>
#include <utility>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/timed_wait.h"
#include "engine/kessal_engine.h"
#include "lan/plex_status.h"

namespace {

// The first error event's text, "plex error" when it has none; none without an error event.
std::optional<std::string> plexFailure(const KessalJson& drain) {
    const auto events = drain.find("events");
    if (events == drain.end() || !events->is_array()) {
        return std::nullopt;
    }
    for (const KessalJson& event : *events) {
        if (!event.is_object() || json_member::stringAt(event, "type").value_or(std::string()) != "error") {
            continue;
        }
        const auto error = event.find("error");
        if (error == event.end() || error->is_null()) {
            return std::string("plex error");
        }
        // An error that is not a text, such as an object, is reported as its JSON.
        return error->is_string() ? error->get<std::string>() : error->dump();
    }
    return std::nullopt;
}

}  // namespace

QFuture<void> waitForPlexGenerate(KessalEngine& engine, QObject* context, std::function<void(const QString&)> onText,
                                  std::function<std::int64_t()> nowMs, int stepMs, std::int64_t limitMs) {
    struct Progress {
        std::int64_t deadlineMs = 0;
        // Starts below zero so that a first sequence number of 0 counts as new.
        std::int64_t lastSeq = -1;
        QString lastText;
        QString lastRead;
        bool delivered = false;
    };
    auto progress = std::make_shared<Progress>();
    progress->deadlineMs = nowMs() + limitMs;
    // With a limit of zero or less the wait fails here, before any status is read.
    if (nowMs() >= progress->deadlineMs) {
        return QtFuture::makeExceptionalFuture<void>(
            std::make_exception_ptr(ChatWaitError("Doze generation timed out")));
    }
    // The engine is captured by reference, so it must outlive the wait; the progress is shared so
    // that it lives on between steps after this function returns.
    return runTimedWait(context, stepMs, [&engine, onText = std::move(onText), nowMs = std::move(nowMs), progress]() {
        const PlexStatus status = PlexStatus::fromJson(engine.plexStatus());
        const QString& text = status.streamText;
        progress->lastRead = text;
        // An empty text does not use up its sequence number: if number 5 first reads empty and
        // then holds text, that text is still delivered.
        if (status.streamSeq != progress->lastSeq && !text.isEmpty()) {
            if (text != progress->lastText) {
                progress->lastText = text;
                progress->delivered = true;
                onText(text);
            }
            progress->lastSeq = status.streamSeq;
        }
        if (status.streamDone) {
            // Checked before completion, so that a stream that ended in an error fails even if
            // part of its text was delivered.
            if (const auto failure = plexFailure(engine.plexDrainEvents())) {
                throw ChatWaitError(*failure);
            }
            // Covers a text that was read but never passed on because its sequence number did not
            // differ from the remembered one.
            if (!progress->delivered && !progress->lastRead.isEmpty()) {
                onText(progress->lastRead);
            }
            return WaitStep::done;
        }
        // Inactive without any text yet is taken as not started, so the wait goes on; only after
        // text does it mean the end.
        if (!status.streamActive && !progress->lastText.isEmpty()) {
            return WaitStep::done;
        }
        // Tested last, so a reply found complete in the step that passes the limit still succeeds.
        if (nowMs() >= progress->deadlineMs) {
            throw ChatWaitError("Doze generation timed out");
        }
        return WaitStep::keepWaiting;
    });
}
