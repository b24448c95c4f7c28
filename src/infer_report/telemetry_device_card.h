#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"

struct CrossDeviceSampleSummary;

// The texts of the Reports tab's cards, as pure functions over the device records and the cross-device check.
namespace telemetry_device_card {

struct RunRow {
    QString title;
    QString subtitle;
    bool agreement = false;
};

struct Lines {
    QString title;
    QString platform;
    std::optional<QString> hardware;
    std::optional<QString> model;
    std::optional<QString> webgpu;
    std::optional<QString> detail;
    std::vector<RunRow> runs;
};

// "device_name", else "device_id", else "Device"; "os/arch · state · <progress × 100>%" with the product written
// as the plain number (0.5 gives 50.0, 1 gives 100; "—" for a missing os, arch or state); the hardware, model and
// GPU start lines when the record has what they show; the detail; one row per run.
Lines deviceCardLines(const KessalJson& device);

// label + ": YES" or ": NO".
QString verdictText(const QString& label, bool ok);
// "CPU n devices · GPU m devices".
QString crossSampleCounts(const CrossDeviceSampleSummary& sample);
// The sample's name, else its id.
QString crossSampleTitle(const CrossDeviceSampleSummary& sample);

}  // namespace telemetry_device_card
