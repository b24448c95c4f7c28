#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include <QString>

#include "chat/ai_chat_services.h"
#include "chat/ai_chat_state.h"
#include "engine/edge_failure_log.h"

class KessalEngine;
class QObject;

// What the pieces of the chat hub (the reply, the send road, the mesh relay) see of it: its engine, services and
// state, the one way to change the state, notices and its lists. The controller is the hub.
class ChatHub {
public:
    virtual KessalEngine& engine() const = 0;
    virtual const AIChatServices& services() const = 0;
    virtual const AIChatState& state() const = 0;
    // False once the hub closed: nothing is shown or changed any more.
    virtual bool mounted() const = 0;
    // The QObject whose life bounds the continuations of the hub's flows.
    virtual QObject* context() = 0;
    // Changes the state and tells the views (only while mounted); while changes are held, the views are told once,
    // when they are let go.
    virtual void update(const std::function<void(AIChatState&)>& change) = 0;
    virtual void holdChanges() = 0;
    virtual void letChangesGo() = 0;
    // A notice while mounted.
    virtual void snack(const QString& text, std::chrono::milliseconds duration = std::chrono::seconds(4),
                       bool isError = false) = 0;
    virtual void scrollToEnd() = 0;
    virtual void refreshAll() = 0;
    // The log of the hub's failures at its timer, event and engine edges.
    virtual EdgeFailureLog& failures() = 0;

protected:
    ~ChatHub() = default;
};

namespace chat_hub {

// An engine record that could not be parsed: parsed at once (no background), it is thrown, so the poll skips its
// tick as for any other failure; parsed through the background, it is logged under its edge.
inline void unreadable(EdgeFailureLog& failures, const std::exception_ptr& failure, bool away, const char* edge) {
    if (!away) {
        std::rethrow_exception(failure);
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        failures.failed(edge, error);
    }
}

}  // namespace chat_hub
