/*
 * Fills an AIChatServices record with functions that act on the real screen, sound and clock. The
 * text prompt and the file picker answer through futures, each backed by a shared promise that the
 * dialog's handlers finish. The entries that open dialogs and sheets hold the page as a plain
 * pointer and need it alive when called, while closePage holds a guarded pointer and does nothing
 * once the page is gone.
 */
#include "chat/ui/chat_screen_services.h"

#include <memory>
#include <utility>

#include <QDateTime>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>

#include "app/audio_store.h"
#include "app/import_folder.h"
#include "base/when_finished.h"
#include "chat/chat_background_runner.h"
#include "chat/ui/ai_chat_settings_sheet.h"
#include "engine/kessal_engine.h"
#include "lan/ui/plex_link_sheet.h"
#include "lan/ui/zarnik_link_sheet.h"
#include "persona/ui/emoji_persona_picker_page.h"
#include "widgets/app_dialog.h"
#include "widgets/app_notice_host.h"

namespace {

// A dialog with one focused text field; its text when the confirming button (or Return) closes it.
QFuture<std::optional<QString>> promptText(QWidget* page, const QString& title, const QString& hint) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(hint);
    // The text is mirrored outside the field, since the field goes into the dialog and may be gone
    // by the time the answer is handled.
    auto text = std::make_shared<QString>();
    QObject::connect(field, &QLineEdit::textChanged, field, [text](const QString& now) { *text = now; });
    // Return closes the dialog with the same value as the Create button, so both end in the same
    // branch below.
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] { closeRoute(field, QStringLiteral("create")); });
    AppDialogRequest options;
    options.title = title;
    options.actions = {{QStringLiteral("Cancel"), QVariant()},
                       {QStringLiteral("Create"), QStringLiteral("create"), true}};
    // Queued, so the focus is set once the event loop runs again, after showAppDialog below has
    // been handed the field.
    QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> result = promise->future();
    whenFinished(showAppDialog(page, options, field), page, [promise, text](QFuture<QVariant> answered) {
        // The count is tested first because a future that ended without a result has none to read.
        // Create on a blank field gives an empty string and cancelling gives nullopt, so callers
        // can tell them apart; "  Work " arrives as "Work".
        const bool created = answered.resultCount() > 0 && answered.result() == QStringLiteral("create");
        promise->addResult(created ? std::optional<QString>(text->trimmed()) : std::nullopt);
        promise->finish();
    });
    return result;
}

// The platform's file dialog for several documents; no files when cancelled.
QFuture<QStringList> pickDocuments(QWidget* page) {
    // Being static, the folder is shared by all calls, so what one pick remembers is there for the
    // next.
    static ImportFolder folder;
    auto* dialog = new QFileDialog(page->window(), QStringLiteral("Add documents"), folder.start(),
                                   QStringLiteral("Documents (*.txt *.md *.pdf *.docx)"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [promise](const QStringList& files) {
        if (!files.isEmpty()) {
            folder.remember(files.front());
        }
        promise->addResult(files);
        promise->finish();
    });
    // Cancelling delivers an empty list rather than leaving the caller's future unfinished.
    QObject::connect(dialog, &QDialog::rejected, dialog, [promise] {
        promise->addResult(QStringList());
        promise->finish();
    });
    // open() returns at once, so the future is handed back while the dialog is still showing.
    dialog->open();
    return promise->future();
}

}  // namespace

AIChatServices chatScreenServices(QWidget* page, std::function<void()> scrollToEnd) {
    // The page may be destroyed before closePage is called; the guard then reads as null.
    const QPointer<QWidget> guard(page);
    AIChatServices services;
    services.notice = noticesAbove(page);
    services.dialog = [page](const AppDialogRequest& request) { return showAppDialog(page, request); };
    services.promptText = [page](const QString& title, const QString& hint) { return promptText(page, title, hint); };
    services.settingsSheet = [page](const AIChatSettings& settings) { return showAIChatSettingsSheet(page, settings); };
    services.personaPicker = [page](const EmojiPersonaRef& current) { return showEmojiPersonaPicker(page, current); };
    services.pickDocuments = [page] { return pickDocuments(page); };
    services.openPlexLinkSheet = [page] { showPlexLinkSheet(page, KessalEngine::instance()); };
    services.openZarnikLinkSheet = [page](std::function<KessalJson()> meshProfile) {
        showZarnikLinkSheet(page, KessalEngine::instance(), std::move(meshProfile));
    };
    services.scrollToEnd = std::move(scrollToEnd);
    services.closePage = [guard] {
        if (guard) {
            closeRoute(guard);
        }
    };
    services.playBubble = [](bool rotate, std::optional<int> variant) {
        AudioStore::instance().playBubbleSound(rotate, variant);
    };
    services.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    services.now = [] { return QDateTime::currentDateTimeUtc(); };
    // One worker, so jobs run one after another; the last copy of the services leaves it to finish them.
    auto runner = std::make_shared<ChatBackgroundRunner>();
    services.runInBackground = [runner](std::function<void()> job) { runner->start(std::move(job)); };
    return services;
}
