#pragma once

#include <algorithm>

#include <QAbstractAnimation>
#include <QObject>
#include <QTest>

// Runs the event loop until no animation below root is running; false after 10 s.
inline bool waitForAnimations(const QObject& root) {
    return QTest::qWaitFor(
        [&root] {
            const auto animations = root.findChildren<QAbstractAnimation*>();
            return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
        },
        10'000);
}
