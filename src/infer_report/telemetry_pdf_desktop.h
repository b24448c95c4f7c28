#pragma once

#include "infer_report/telemetry_pdf_export.h"

// The desktop's folders (QStandardPaths, $HOME), the file manager over D-Bus and QProcess::startDetached; no
// dialogs (they come from the screen).
TelemetryPdfExportServices systemTelemetryPdfExportServices();
