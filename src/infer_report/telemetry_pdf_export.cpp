/*
 * Saves finished PDF bytes either straight into a downloads folder or at a path picked in a
 * dialog, and shows the written file on the desktop. Folder lookups and dialogs go through the
 * injected services, while file writes run on the global thread pool and report back through
 * futures. Write failures become TelemetryPdfExportError, which is the one type the worker passes
 * on to the caller. A declined dialog is a normal result without a value, not an error.
 */
#include "infer_report/telemetry_pdf_export.h"

#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>

#include "app/safe_file_name.h"
#include "app/save_folder_files.h"
#include "base/when_finished.h"

namespace {

const QString kDialogTitle = QStringLiteral("Save telemetry PDF");
const QString kSavedPrefix = QStringLiteral("Saved to ");

// A service that was not set counts as a folder that does not exist.
QString call(const std::function<QString()>& folder) {
    return folder ? folder() : QString();
}

TelemetryPdfSaveResult savedAt(const QString& path) {
    return {path, kSavedPrefix + path};
}

// Whole and atomic, through the save folder's file layer: every step of the temporary's write is checked.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QString reason;
    if (!SaveFolderFiles().writeFile(path, bytes, &reason)) {
        throw TelemetryPdfExportError(QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
}

QString exportsDirIn(const QString& documents) {
    if (documents.isEmpty()) {
        throw TelemetryPdfExportError(QStringLiteral("no documents folder"));
    }
    // removeStaleTelemetryPdfTemporaries spells out the same folder name; the two must stay equal
    // or the cleanup misses this folder.
    const QString dir = QDir(documents).filePath(QStringLiteral("telemetry_exports"));
    if (!QDir().mkpath(dir)) {
        throw TelemetryPdfExportError(QStringLiteral("cannot create %1").arg(dir));
    }
    return dir;
}

// The write itself, on values only, so it can run on a worker.
QString writeCopy(const QByteArray& bytes, const QString& fileName, const QStringList& candidates,
                  const QString& documents) {
    // Checked before a folder is created, since the name is joined to every folder tried below.
    if (!isSafeFileName(fileName)) {
        throw TelemetryPdfExportError(QStringLiteral("not a file name: %1").arg(fileName));
    }
    for (const QString& folder : candidates) {
        if (!QDir().mkpath(folder)) {
            continue;
        }
        const QString path = QDir(folder).filePath(fileName);
        // A failed candidate only moves the search on. The write after the loop stands outside a
        // try, so its error is the one the caller sees.
        try {
            writeWhole(path, bytes);
            return path;
        } catch (const TelemetryPdfExportError&) {
            // The next folder is tried; only the final path is shown.
        }
    }
    const QString path = QDir(exportsDirIn(documents)).filePath(fileName);
    writeWhole(path, bytes);
    return path;
}

// Runs the work on the global thread pool and returns its future at once. The work must own copies
// of what it uses, since the caller may be gone when it runs, and should throw only
// TelemetryPdfExportError, the type caught here. QPromise can only be moved, so a shared pointer
// carries it into the task.
template <typename T, typename Work>
QFuture<T> onWorker(Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (const TelemetryPdfExportError& error) {
            promise->setException(error);
        }
        // Needed after setException as well as after a result; without it the future would not
        // complete.
        promise->finish();
    });
    return future;
}

using PickPromise = std::shared_ptr<QPromise<std::optional<TelemetryPdfSaveResult>>>;

// An empty optional is still added as a result, so the receiver can tell "declined" from a future
// that ended without one.
void finishWith(const PickPromise& promise, std::optional<TelemetryPdfSaveResult> result) {
    promise->addResult(std::move(result));
    promise->finish();
}

void writePicked(const PickPromise& promise, const QByteArray& bytes, const QString& path) {
    QFuture<TelemetryPdfSaveResult> written = onWorker<TelemetryPdfSaveResult>([bytes, path] {
        writeWhole(path, bytes);
        return savedAt(path);
    });
    // result() rethrows the worker's error here, and it is handed on to the outer promise that the
    // caller is waiting for.
    whenFinished(written, QCoreApplication::instance(), [promise](QFuture<TelemetryPdfSaveResult> done) {
        try {
            finishWith(promise, done.result());
        } catch (const TelemetryPdfExportError& error) {
            promise->setException(error);
            promise->finish();
        }
    });
}

}  // namespace

std::optional<QString> userDownloadsDirectory(const TelemetryPdfExportServices& services) {
    const QString home = call(services.homeFolder);
    if (home.isEmpty()) {
        return std::nullopt;
    }
    return QDir(home).filePath(QStringLiteral("Downloads"));
}

QStringList telemetryDownloadCandidates(const TelemetryPdfExportServices& services) {
    QStringList candidates;
    const QString system = call(services.systemDownloadsFolder);
    if (!system.isEmpty()) {
        candidates << system;
    }
    const QString user = userDownloadsDirectory(services).value_or(QString());
    // The order is the order in which writeCopy tries the folders. With /home/u as home and
    // /home/u/Downloads as the system folder, the list has one entry.
    if (!user.isEmpty() && !candidates.contains(user)) {
        candidates << user;
    }
    return candidates;
}

QString telemetryAppExportsDir(const TelemetryPdfExportServices& services) {
    return exportsDirIn(call(services.documentsFolder));
}

void removeStaleTelemetryPdfTemporaries(const TelemetryPdfExportServices& services) {
    // "telemetry_a.pdf.QwErTy" matches; the finished "telemetry_a.pdf" does not.
    static const QRegularExpression temporary(QStringLiteral(R"(^telemetry_.*\.pdf\.[A-Za-z]{6}$)"));
    QStringList folders = telemetryDownloadCandidates(services);
    const QString documents = call(services.documentsFolder);
    if (!documents.isEmpty()) {
        // Built by hand and not with exportsDirIn, which would create the folder and throw on
        // failure.
        folders << QDir(documents).filePath(QStringLiteral("telemetry_exports"));
    }
    SaveFolderFiles files;
    for (const QString& folder : folders) {
        // A folder that cannot be listed is treated as empty.
        for (const QString& entry : files.list(folder).value_or(QStringList())) {
            const QString path = QDir(folder).filePath(entry);
            // Only name and kind are tested, not age, so the cleanup belongs before an export
            // starts writing. A directory with a matching name stays.
            if (!temporary.match(entry).hasMatch() || files.kind(path) != SaveFolderFiles::Kind::File) {
                continue;
            }
            if (files.removeFile(path)) {
                qInfo().noquote() << "Telemetry export: removed the stale temporary" << path;
            } else {
                qWarning().noquote() << "Telemetry export: cannot remove the stale temporary" << path;
            }
        }
    }
}

QFuture<TelemetryPdfSaveResult> saveTelemetryPdfPrimary(const QByteArray& bytes, const QString& fileName,
                                                        const TelemetryPdfExportServices& services) {
    // The folder services are called here, on the caller's thread; the worker gets only their
    // results and never touches `services`.
    return onWorker<TelemetryPdfSaveResult>([bytes, fileName, candidates = telemetryDownloadCandidates(services),
                                             documents = call(services.documentsFolder)] {
        return savedAt(writeCopy(bytes, fileName, candidates, documents));
    });
}

QFuture<std::optional<TelemetryPdfSaveResult>> saveTelemetryPdfShareOrPick(const QByteArray& bytes,
                                                                           const QString& suggestedName,
                                                                           const TelemetryPdfExportServices& services) {
    // Every way through the callbacks below must end in finishWith or writePicked, or the caller's
    // future stays pending.
    auto promise = std::make_shared<QPromise<std::optional<TelemetryPdfSaveResult>>>();
    promise->start();
    QFuture<std::optional<TelemetryPdfSaveResult>> result = promise->future();
    const TelemetryPdfSaveDialogRequest request{kDialogTitle, suggestedName,
                                                userDownloadsDirectory(services).value_or(QString())};
    whenFinished(services.pickSaveFile(request), QCoreApplication::instance(),
                 [promise, bytes, confirmReplace = services.confirmReplace](QFuture<std::optional<QString>> picked) {
                     // A future that ended without a result, an empty optional and an empty path
                     // all count as cancelled. The count is checked first because result() needs a
                     // result to return.
                     QString path = picked.resultCount() > 0 ? picked.result().value_or(QString()) : QString();
                     if (path.isEmpty()) {
                         finishWith(promise, std::nullopt);
                         return;
                     }
                     // "report.PDF" is written as chosen, while "report" goes on as "report.pdf".
                     if (path.toLower().endsWith(QStringLiteral(".pdf"))) {
                         writePicked(promise, bytes, path);
                         return;
                     }
                     // The dialog asked about the name it returned, not about this one.
                     path += QStringLiteral(".pdf");
                     if (!QFileInfo::exists(path)) {
                         writePicked(promise, bytes, path);
                         return;
                     }
                     whenFinished(confirmReplace(path), QCoreApplication::instance(),
                                  [promise, bytes, path](QFuture<bool> answered) {
                                      // A question that ends without an answer counts as a
                                      // refusal, so the existing file stays.
                                      if (answered.resultCount() > 0 && answered.result()) {
                                          writePicked(promise, bytes, path);
                                      } else {
                                          finishWith(promise, std::nullopt);
                                      }
                                  });
                 });
    return result;
}

void revealTelemetryPdf(const QString& path, const TelemetryPdfExportServices& services) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // Holds its own copies of the starter and the folder, because it may run after
    // revealTelemetryPdf has returned.
    auto openFolder = [startProcess = services.startProcess, folder] {
        if (startProcess) {
            startProcess(QStringLiteral("xdg-open"), {folder});
        }
    };
    if (!services.showInFileManager) {
        openFolder();
        return;
    }
    whenFinished(services.showInFileManager(path), QCoreApplication::instance(), [openFolder](QFuture<bool> shown) {
        // No answer and a refusal both lead to opening the folder, where the file is not selected.
        if (shown.resultCount() == 0 || !shown.result()) {
            openFolder();
        }
    });
}
