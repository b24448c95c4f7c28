#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "base/kessal_json_fwd.h"
#include "infer_report/pdf_kit/pdf_document.h"

struct ReportTheme;

// The telemetry report: one export payload ("project", "summary", "devices", "generated_at") laid out as a
// multi-page A4 PDF with its title block, summary, charts, tables and per-device runs.

// Builds the report's PDF bytes on a worker thread of the global thread pool; the payload is copied first, so the
// caller's value may go away at once. The future finishes with the bytes of the whole file, or fails with the
// std::exception that stopped it (a std::runtime_error naming a font asset that cannot be read or parsed, or the
// writer's error); read it with whenFinished (engine/when_finished.h), where result() rethrows that error. The
// packaged fonts are loaded on the first build and kept for the life of the process.
QFuture<QByteArray> buildBenchReportPdfBytes(const KessalJson& payload);

// The report's block flow over the theme's fonts, ready to render or record. `generatedAt` is the time printed when
// the payload has no "generated_at".
pdf_kit::PdfDocument buildBenchReportDocument(const KessalJson& payload, const ReportTheme& theme,
                                              const QString& generatedAt);

// The text with "—" and "–" written as "-", "·" as "|" and "…" as "..."; a null or empty text gives "".
QString pdfSafeText(const QString& text);
