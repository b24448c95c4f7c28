#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>
#include <QStringList>

// Writing a finished PDF report to disk and showing it in the desktop's file manager (Linux folders).

struct TelemetryPdfSaveResult {
    // Full path of the written file.
    QString path;
    // "Saved to " + path.
    QString message;
};

// A report file that could not be written; it travels through QFuture, what() is the description.
class TelemetryPdfExportError : public QException {
public:
    explicit TelemetryPdfExportError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const char* what() const noexcept override { return m_what.constData(); }
    QString message() const { return m_message; }
    void raise() const override { throw *this; }
    TelemetryPdfExportError* clone() const override { return new TelemetryPdfExportError(*this); }

private:
    QString m_message;
    QByteArray m_what;
};

struct TelemetryPdfSaveDialogRequest {
    QString title;
    QString suggestedName;
    // Empty when there is none.
    QString initialFolder;
};

// The outside world of the export; systemTelemetryPdfExportServices() (telemetry_pdf_desktop.h) gives the
// desktop's, telemetryPdfScreenDialogs() (ui/telemetry_pdf_save_dialogs.h) adds the screen's dialogs. Tests
// inject their own.
struct TelemetryPdfExportServices {
    // The system's downloads folder (QStandardPaths); empty when there is none.
    std::function<QString()> systemDownloadsFolder;
    // $HOME; empty when unset.
    std::function<QString()> homeFolder;
    // The user's documents folder.
    std::function<QString()> documentsFolder;
    // The save dialog: the chosen path, or none (or an empty one) when cancelled.
    std::function<QFuture<std::optional<QString>>(const TelemetryPdfSaveDialogRequest&)> pickSaveFile;
    // Asks whether an existing file may be replaced.
    std::function<QFuture<bool>(const QString& path)> confirmReplace;
    // Asks the desktop's file manager to show the file selected (org.freedesktop.FileManager1.ShowItems);
    // completes with whether it accepted.
    std::function<QFuture<bool>(const QString& filePath)> showInFileManager;
    // Starts a program with an argument list (no shell), without waiting for it; false when it cannot start.
    std::function<bool(const QString& program, const QStringList& arguments)> startProcess;
};

// $HOME + "/Downloads" (it need not exist); none without a home folder.
std::optional<QString> userDownloadsDirectory(const TelemetryPdfExportServices& services);
// The system's downloads folder, then userDownloadsDirectory(), each only when not empty, never the same text
// twice.
QStringList telemetryDownloadCandidates(const TelemetryPdfExportServices& services);
// <documents>/telemetry_exports, created with its parents when missing. Throws TelemetryPdfExportError.
QString telemetryAppExportsDir(const TelemetryPdfExportServices& services);
// Removes what a killed export left in the candidate folders and the exports folder: files named
// "telemetry_<…>.pdf.XXXXXX" (six letters), the temporaries of the exported reports; nothing else is touched.
void removeStaleTelemetryPdfTemporaries(const TelemetryPdfExportServices& services);
// On a worker thread, writes the bytes (atomically, replacing a file of that name) into the first candidate folder
// that takes them, creating it when missing, else into the exports folder; the result says "Saved to " + the
// written file. The future fails with TelemetryPdfExportError when even the exports folder fails.
QFuture<TelemetryPdfSaveResult> saveTelemetryPdfPrimary(const QByteArray& bytes, const QString& fileName,
                                                        const TelemetryPdfExportServices& services);
// "Save telemetry PDF" dialog with the suggested name in userDownloadsDirectory(); ".pdf" is appended to a chosen
// path that does not end with it (in any case), and then an existing file of that name is replaced only when
// confirmReplace agrees. None when the dialog or the question is declined (nothing written). The future fails
// with TelemetryPdfExportError when the write fails.
QFuture<std::optional<TelemetryPdfSaveResult>> saveTelemetryPdfShareOrPick(const QByteArray& bytes,
                                                                           const QString& suggestedName,
                                                                           const TelemetryPdfExportServices& services);
// Shows the file selected in the file manager, or opens its folder with xdg-open when the file manager does not
// answer; nothing for an empty path or a missing file. Returns at once; the result is not awaited.
void revealTelemetryPdf(const QString& path, const TelemetryPdfExportServices& services);
