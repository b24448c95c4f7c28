#pragma once

#include <algorithm>

#include <QAbstractAnimation>
#include <QObject>
#include <QProgressBar>
#include <QTest>

// Runs the event loop until no animation below root is running; false after 10 s. A busy progress bar's own
// animation runs for as long as the bar shows, so it is not waited for.
inline bool waitForAnimations(const QObject& root) {
    return QTest::qWaitFor(
        [&root] {
            const auto animations = root.findChildren<QAbstractAnimation*>();
            return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                return animation->state() == QAbstractAnimation::Running &&
                       qobject_cast<const QProgressBar*>(animation->parent()) == nullptr;
            });
        },
        10'000);
}
