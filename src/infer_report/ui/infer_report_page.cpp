/*
 * Builds the telemetry page and keeps it in step with its controller. The constructor fills in the
 * services the caller left empty, creates the controller, then the widgets that refer to it, and
 * starts showing only at the end. From then on, the controller's callback and a change of tab both
 * lead to refresh(), which reads the controller's state and passes the update on to the tabs. File
 * picking and delete confirmation answer through futures, so neither blocks the page.
 */
#include "infer_report/ui/infer_report_page.h"

#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPromise>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/import_folder.h"
#include "base/shown_text.h"
#include "base/when_finished.h"
#include "infer_report/ui/infer_report_reports_tab.h"
#include "infer_report/ui/infer_report_session_tab.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_notice_host.h"
#include "widgets/booting_page_frame.h"
#include "widgets/glyph_icon.h"
#include "widgets/icon_tab_bar.h"
#include "widgets/scroll_area.h"
#include "widgets/shared_look.h"
#include "widgets/widget_mounted.h"

namespace {

// The tabs in their order.
constexpr int kReportsTab = 2;

// The page's services, each one the caller left empty taken from the screen.
InferReportServices screenServices(QWidget* page, InferReportServices services) {
    // The functions built here may be called after the page is gone; the guarded pointer then
    // reads as null instead of dangling.
    const QPointer<QWidget> guard(page);
    if (!services.notice) {
        services.notice = noticesAbove(page);
    }
    if (!services.confirmDelete) {
        services.confirmDelete = [guard](const QString& title) {
            AppDialogRequest options;
            options.title = QStringLiteral("Delete submission?");
            options.message = QStringLiteral("Remove “%1” and all entity/samples/reports for this project?").arg(title);
            options.actions = {{QStringLiteral("Cancel"), false}, {QStringLiteral("Delete"), true, true, true}};
            // The answer is reduced to a bool, and an empty QVariant converts to false, so only an
            // answer that converts to true confirms the deletion.
            return showAppDialog(guard, options).then([](const QVariant& answer) { return answer.toBool(); });
        };
    }
    if (!services.mounted) {
        services.mounted = [guard] { return widgetMounted(guard); };
    }
    return services;
}

// Where the import dialogs open; they share the folder of the last file picked.
ImportFolder& importFolder() {
    static ImportFolder folder;
    return folder;
}

// The platform's file dialog for one existing file, opened without a nested event loop.
TelemetryFilePicker screenPicker(QWidget* page) {
    const QPointer<QWidget> guard(page);
    return [guard](const QString& title, const QString& filter) {
        // Shared because QPromise can't be copied and both signal handlers below need it;
        // whichever handler runs finishes it.
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        // With the page gone there is no window to open on. An empty path in a finished future
        // lets the caller go on as after a cancel.
        if (!guard) {
            promise->addResult(QString());
            promise->finish();
            return promise->future();
        }
        auto* dialog = new QFileDialog(guard->window(), title, importFolder().start(), filter);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog is also the context object, so the connection, and with it this hold on the
        // promise, ends when the dialog is deleted. Only a picked file updates the remembered
        // folder.
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [promise](const QString& file) {
            importFolder().remember(file);
            promise->addResult(file);
            promise->finish();
        });
        QObject::connect(dialog, &QDialog::rejected, dialog, [promise] {
            promise->addResult(QString());
            promise->finish();
        });
        // Returns at once; the future is completed later by one of the handlers above.
        dialog->open();
        return promise->future();
    };
}

}  // namespace

InferReportPage::InferReportPage(KessalEngine& engine, InferReportServices services, TelemetryFilePicker pickFile,
                                 QWidget* parent)
    : QWidget(parent) {
    // Must come before the tabs, which take a reference to the controller when they are built.
    m_controller = std::make_unique<InferReportController>(engine, screenServices(this, std::move(services)));
    auto* busy = new QProgressBar;
    // An empty range makes the bar show endless motion instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(160, 4);
    const auto [faces, live, column] = bootingPageFrame(this, busy, QStringLiteral("Inference Telemetry"));
    m_root = faces;
    m_tabs = new IconTabBar(live);
    m_tabs->addTab(glyphIcon(telemetry_glyphs::project()), QStringLiteral("Project"));
    m_tabs->addTab(glyphIcon(telemetry_glyphs::session()), QStringLiteral("Session"));
    m_tabs->addTab(glyphIcon(telemetry_glyphs::reports()), QStringLiteral("Reports"));
    column->addWidget(m_tabs);
    m_error = new QLabel(live);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(
        QStringLiteral("color: %1; padding: 8px 20px 0 20px; %2")
            .arg(AppColors::css(QColor::fromRgba(AppColors::kTelemetryError)), AppFonts::kRegular14.css()));
    column->addWidget(m_error);

    m_views = new QStackedWidget(live);
    // The caller's picker replaces the platform dialog when one is given.
    m_project = new InferReportProjectTab(*m_controller, pickFile ? std::move(pickFile) : screenPicker(this));
    m_session = new InferReportSessionTab(*m_controller);
    m_reports = new InferReportReportsTab(*m_controller);
    // The views are added in the order of the tabs above, because the tab index is used directly
    // as the view index. A new or moved tab has to change in both places, and kReportsTab with
    // them.
    m_views->addWidget(scrollArea(m_project, m_views, {.seeThrough = true}));
    m_views->addWidget(scrollArea(m_session, m_views, {.seeThrough = true}));
    m_views->addWidget(scrollArea(m_reports, m_views, {.seeThrough = true}));
    column->addWidget(m_views, 1);
    // Connected only after the tabs and views exist: QTabBar already emits currentChanged when its
    // first tab is added, and refresh() at that point would reach widgets not yet created.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_views->setCurrentIndex(index);
        refresh();
    });

    // Comes last because the callback runs refresh(), which touches the error label and all three
    // tabs.
    m_controller->startShowing(this, [this] { refresh(); });
}

// The body runs before members and child widgets are destroyed, so the controller is closed while
// the page it reports to is still whole.
InferReportPage::~InferReportPage() {
    m_controller->close();
}

// isHidden() reflects the label's own setting, so the text is also reported while the page itself
// is not on screen; isVisible() would be false then.
QString InferReportPage::errorText() const {
    return m_error->isHidden() ? QString() : m_error->text();
}

void InferReportPage::refresh() {
    const InferReportController& controller = *m_controller;
    // Face 0 is the booting view and face 1 the live one. While booting, the error line and the
    // tabs are left untouched.
    m_root->setCurrentIndex(controller.booting() ? 0 : 1);
    if (controller.booting()) {
        return;
    }
    // An absent error becomes an empty text, which hides the label so that it takes no room in the
    // column.
    const QString error = shown_text::label(controller.error().value_or(QString()));
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_project->refresh();
    m_session->refresh();
    // Only the reports tab is told whether it is in front; this is why a change of tab must also
    // refresh.
    m_reports->refresh(m_tabs->currentIndex() == kReportsTab);
}

void InferReportPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppColors::kChatPage));
}

#include "moc_infer_report_page.cpp"
