/*
 * Connects to a receiver's signals for tests; they are delivered only while the event loop runs.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QTest>

#include "morvi/morvi_receiver.h"

// Collects what a receiver publishes, in order of arrival.
struct MorviRecorder {
    explicit MorviRecorder(MorviReceiver& receiver) {
        QObject::connect(&receiver, &MorviReceiver::stateChanged, &context,
                         [this](const MorviState& state) { states.push_back(state); });
        QObject::connect(&receiver, &MorviReceiver::rawLine, &context, [this](std::string_view line) {
            // Copies the text, since a view does not own what it points to.
            raws.emplace_back(line);
            order.push_back('r');
        });
        QObject::connect(&receiver, &MorviReceiver::stateChanged, &context, [this] { order.push_back('s'); });
        QObject::connect(&receiver, &MorviReceiver::closed, &context, [this] { closed = true; });
    }

    // Waits (generously) until `count` states have arrived.
    bool waitForStates(std::size_t count) {
        return QTest::qWaitFor([&] { return states.size() >= count; }, 20000);
    }

    // Ties the connections to the recorder's lifetime: when it is destroyed, Qt disconnects the
    // lambdas that capture this.
    QObject context;
    std::vector<MorviState> states;
    std::vector<std::string> raws;
    std::string order;
    bool closed = false;
};
