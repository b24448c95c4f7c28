#pragma once

#include <functional>

#include <QString>

// How a failure of a save-folder file reaches the user: one notice per file until a write of that file succeeds
// again, so a setting that fails on every step of a slider is said once, and a later failure after a success is
// said again. Any thread may tell; the sink hears on the UI thread, after the event that caused the failure.
// Texts told before a sink is set (the start-up loads) wait for it and are heard together.
namespace storage_notices {

using Sink = std::function<void(const QString& text)>;

// Tells the text unless a failure of the same file was told since its last successful write.
void failed(const QString& path, const QString& text);
// A write of the file succeeded: its next failure is told again.
void succeeded(const QString& path);
// The application's notice banner; null sets none, and later texts wait again.
void setSink(Sink sink);

}  // namespace storage_notices
