#pragma once

#include "infer_report/telemetry_pdf_export.h"

class QWidget;

// The desktop services with the screen's dialogs above `page`: the platform's save dialog (it asks itself before
// replacing the file it names) and an app dialog asking before a file is replaced.
TelemetryPdfExportServices telemetryPdfScreenServices(QWidget* page);
