#pragma once

#include <algorithm>
#include <source_location>

#include <QAbstractAnimation>
#include <QObject>
#include <QProgressBar>

#include "support/wait_until.h"

// Runs the event loop until no animation below root is running; false, and the test fails at the caller's line,
// when one still runs at the limit. An animation without an end (a spinner's turn, a busy progress bar's own) runs
// for as long as it shows, so it is not waited for.
inline bool waitForAnimations(const QObject& root, const std::source_location where = std::source_location::current()) {
    return support::waitUntil(
        [&root] {
            const auto animations = root.findChildren<QAbstractAnimation*>();
            return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                return animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0 &&
                       qobject_cast<const QProgressBar*>(animation->parent()) == nullptr;
            });
        },
        support::kWaitLimitMs, where);
}
