/*
 * Fills the export's service table with the Linux desktop's own folders, file manager and process
 * start. The two dialog functions stay unset and must be added before a save dialog is used. The
 * file manager is asked asynchronously, and its answer arrives through a future.
 */
#include "infer_report/telemetry_pdf_desktop.h"

#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

QFuture<bool> showItems(const QString& filePath) {
    // Shared with the reply callback, which completes the promise after this function has
    // returned.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus the future is already finished with false, which makes
        // revealTelemetryPdf open the folder instead.
        promise->addResult(false);
        promise->finish();
        return future;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs));
    // An error reply or the timeout also ends in finished, so the future always gets an answer
    // while the event loop runs. The watcher has no parent and is released here.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [promise](QDBusPendingCallWatcher* done) {
        promise->addResult(!done->isError());
        promise->finish();
        done->deleteLater();
    });
    return future;
}

}  // namespace

TelemetryPdfExportServices systemTelemetryPdfExportServices() {
    TelemetryPdfExportServices services;
    services.systemDownloadsFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); };
    services.homeFolder = [] { return qEnvironmentVariable("HOME"); };
    services.documentsFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); };
    services.showInFileManager = showItems;
    services.startProcess = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return services;
}
