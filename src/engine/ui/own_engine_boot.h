#pragma once

#include <functional>

#include <QFuture>
#include <QString>

class QWidget;

// The boot of a view's own engine. Only one engine holds the GPU: the world's gives it up first, and while the
// world's own boot is still inside its engine the GPU stays there and the view does not boot (a timed-out boot).
struct OwnEngineBoot {
    // Starts the engine's boot; the future gives its code.
    std::function<QFuture<int>()> start;
    // The boot's code, 0 when the engine is ready.
    std::function<void(int code)> finished;
    // Starting or running the boot threw.
    std::function<void(const QString& message)> failed;
};

// Runs `boot` after the world's GPU release. Each step goes on only while `view` is mounted; `who` names the
// view in the warning of a failed release (the boot then goes on).
void bootOwnEngineAfterGpuRelease(QWidget* view, const char* who, OwnEngineBoot boot);
