#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "base/kessal_json_fwd.h"

namespace telemetry_status {
struct Status;
}

// The telemetry page's decisions and texts as pure functions over the status reply and the page's own values;
// the tabs only read them.
namespace telemetry_page_rules {

// ---- Project tab ----
// The last segment of a path, with either separator.
QString fileNameOf(const QString& path);
// "Entity: " + the imported file's name, else "model.entity (saved)" when the project holds one; else
// "Upload .entity".
QString entityZoneLabel(const std::optional<QString>& entityPath, const telemetry_status::Status& status);
// "Upload samples.json" until samples are imported or counted; then "Samples loaded", with " (n)" for a count.
QString samplesZoneLabel(const std::optional<QString>& samplesPath, const telemetry_status::Status& status);
// The first dropped path whose lower-cased text ends with `ending`, as it was dropped; none without one.
std::optional<QString> firstPathEndingWith(const QStringList& paths, const QString& ending);

// ---- Session tab ----
bool canHost(const telemetry_status::Status& status);
bool canScan(const telemetry_status::Status& status);
bool canStartRun(const telemetry_status::Status& status);
// The project's title, else "No project selected".
QString sessionTitle(const telemetry_status::Status& status);
// "State: <state or —> · Role: <role> · <device name>".
QString sessionStateLine(const telemetry_status::Status& status);
// "Connected to host <addr>" for a worker that joined one; empty otherwise.
QString connectedHostLine(const telemetry_status::Status& status);
// "Workers join at:" and one "  ip:port" line per address; empty without addresses.
QString joinAtText(const telemetry_status::Status& status);
// A fraction for a progress bar: clamped to 0..1 (NaN gives 0).
double barFraction(double progress);
// The progress × 100 rounded half away from zero, and "%": 0.456 gives "46%".
QString roundedPercent(double progress);
// A device row of the session: its "state" (or "—") + " · " + its "detail" when it has one.
QString deviceProgressLine(const KessalJson& device);

}  // namespace telemetry_page_rules
