#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "engine/kessal_json_fwd.h"

// The telemetry report: one export payload ("project", "summary", "devices", "generated_at") laid out as a
// multi-page A4 PDF with its title block, summary, charts, tables and per-device runs.

// Builds the report's PDF bytes on a worker thread of the global thread pool; the payload is copied first, so the
// caller's value may go away at once. The future finishes with the bytes of the whole file, or fails with a
// std::runtime_error naming what went wrong (a font asset that cannot be read or parsed, a writer error); read it
// with whenFinished (engine/when_finished.h), where result() rethrows that error. The packaged fonts are loaded on
// the first build and kept for the life of the process.
QFuture<QByteArray> buildBenchReportPdfBytes(const KessalJson& payload);

// The text with "—" and "–" written as "-", "·" as "|" and "…" as "..."; a null or empty text gives "".
QString pdfSafeText(const QString& text);
