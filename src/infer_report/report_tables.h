#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "infer_report/pdf_kit/pdf_block.h"
#include "infer_report/telemetry_records.h"

// The report's text tables and short text sections. Each builder returns one block of the document's flow; the
// cell style (7 pt) and the header style (bold 8 pt) come from the report theme.

// The bold 12 pt title above a section or chart, with 14 pt of space above and 6 pt below.
pdf_kit::Block telemetrySectionTitle(const QString& text);

// A device's GPU: its "gpu_name", with the "gpu_vendor" in front when the name does not hold it; without a name
// the vendor (even an empty one), else "—".
std::string reportGpuLabel(const TelemetryJson& device);

// A table across the content width, columns sized by their content, black 1 pt lines, 5 pt cell padding; the
// header row (centred texts) is repeated on every page the table runs onto; the cells are left-aligned at the top.
pdf_kit::Block reportTextTable(const QStringList& headers, std::vector<QStringList> rows,
                               const pdf_kit::TextStyle& cellStyle, const pdf_kit::TextStyle& headerStyle);

// The model architecture record as lines of text (kind, grid, input shape, sizes, the transformer and the layer
// types where present); modelFileBytes stands in for a missing "weight_bytes". Without a record (nullptr or an
// empty object) a single "n/a" line.
pdf_kit::Block buildModelArchSection(const TelemetryJson* modelArch, const pdf_kit::TextStyle& cellStyle,
                                     std::optional<double> modelFileBytes);

// One row per device: machine, arch, OS, version, CPU, GPU, backend, RAM and start; "No devices" without devices.
pdf_kit::Block buildMachineSpecsTable(const pdf_kit::TextStyle& cellStyle, const TelemetryJson& devices,
                                      const pdf_kit::TextStyle& headerStyle);

// Fastest against slowest for the CPU, GPU and GPU start-up comparisons of at least two devices (each may be
// nullptr or empty); a single text line when none qualifies.
pdf_kit::Block buildPerfCompareSection(const pdf_kit::TextStyle& cellStyle, const TelemetryJson* cpu,
                                       const TelemetryJson* gpu, const pdf_kit::TextStyle& headerStyle,
                                       const TelemetryJson* gpuInit);

// The analytics' micro-drift rows under a note on the comparison; "No GPU drift measurements" without rows.
pdf_kit::Block buildMicroDriftTable(const pdf_kit::TextStyle& cellStyle, const pdf_kit::TextStyle& headerStyle,
                                    const TelemetryJson& rows);

// The analytics' summary rows; "No runs" without rows.
pdf_kit::Block buildSummaryPerfTable(const pdf_kit::TextStyle& cellStyle, const pdf_kit::TextStyle& headerStyle,
                                     const TelemetryJson& rows);
