// The telemetry page as the application opens it: over the shared engine, with the report document and the
// desktop's save, save-as and reveal.

#include "engine/kessal_engine.h"
#include "infer_report/report_document.h"
#include "infer_report/telemetry_pdf_export.h"
#include "infer_report/ui/infer_report_page.h"
#include "infer_report/ui/telemetry_pdf_save_dialogs.h"

namespace {

InferReportExportServices desktopExport(QWidget* page) {
    const TelemetryPdfExportServices files = telemetryPdfScreenServices(page);
    InferReportExportServices exporter;
    exporter.buildPdf = [](const KessalJson& payload) { return buildBenchReportPdfBytes(payload); };
    exporter.savePrimary = [files](const QByteArray& bytes, const QString& fileName) {
        return saveTelemetryPdfPrimary(bytes, fileName, files);
    };
    exporter.saveOrPick = [files](const QByteArray& bytes, const QString& fileName) {
        return saveTelemetryPdfShareOrPick(bytes, fileName, files);
    };
    exporter.reveal = [files](const QString& path) { revealTelemetryPdf(path, files); };
    return exporter;
}

}  // namespace

InferReportPage::InferReportPage(QWidget* parent) : InferReportPage(KessalEngine::instance(), {}, {}, parent) {
    m_controller->setExportServices(desktopExport(this));
}
