/*
 * Supplies the PDF export with its two on-screen questions: where to save, and whether to replace
 * a file. Each question opens a dialog without blocking and returns a future that the dialog's
 * outcome completes. The remaining services are the system ones, left as they are. The page is
 * held weakly, so the services may outlive it, and they then answer as if the user had declined.
 */
#include "infer_report/ui/telemetry_pdf_save_dialogs.h"

#include <memory>

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>

#include "base/when_finished.h"
#include "infer_report/telemetry_pdf_desktop.h"
#include "widgets/app_dialog.h"

namespace {

// An already finished future, for answers that need no dialog.
template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Gives the chosen path, or nullopt when the dialog is rejected.
QFuture<std::optional<QString>> pickSaveFile(QWidget* page, const TelemetryPdfSaveDialogRequest& request) {
    auto* dialog = new QFileDialog(page->window(), request.title, request.initialFolder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(request.suggestedName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared because both handlers need the promise, and QPromise can be moved but not copied. If
    // the dialog is destroyed with neither signal sent, the last reference goes with its
    // connections and the future ends cancelled, without a result.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [promise](const QString& file) {
        promise->addResult(file);
        promise->finish();
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [promise] {
        promise->addResult(std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

// Yields true for the Replace button alone; Cancel carries an empty QVariant, which does not equal
// the text.
QFuture<bool> confirmReplace(QWidget* page, const QString& path) {
    AppDialogRequest options;
    options.title = QStringLiteral("Replace file?");
    options.message = QStringLiteral("%1 already exists. Replace it?").arg(QFileInfo(path).fileName());
    options.actions = {{QStringLiteral("Cancel"), QVariant()},
                       {QStringLiteral("Replace"), QStringLiteral("replace"), true, true}};
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    whenFinished(showAppDialog(page, options), page, [promise](QFuture<QVariant> answered) {
        // A cancelled dialog future can finish with no result, and result() must not be called on
        // it, so the count is tested first and its absence means no.
        promise->addResult(answered.resultCount() > 0 && answered.result() == QStringLiteral("replace"));
        promise->finish();
    });
    return result;
}

}  // namespace

TelemetryPdfExportServices telemetryPdfScreenServices(QWidget* page) {
    TelemetryPdfExportServices services = systemTelemetryPdfExportServices();
    // QPointer turns null when the page is destroyed, which each closure checks at the time of the
    // call.
    const QPointer<QWidget> guard(page);
    services.pickSaveFile = [guard](const TelemetryPdfSaveDialogRequest& request) {
        return guard ? pickSaveFile(guard, request) : readyFuture<std::optional<QString>>(std::nullopt);
    };
    services.confirmReplace = [guard](const QString& path) {
        return guard ? confirmReplace(guard, path) : readyFuture(false);
    };
    return services;
}
