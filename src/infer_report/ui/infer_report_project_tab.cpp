/*
 * Turns clicks, drops and typed text into calls on the shared controller, and shows the
 * controller's state back when refresh() runs. Nothing here changes a project directly: create,
 * open, delete and import all go to the controller, and the widgets learn of the outcome only at
 * the next refresh(). The constructor builds the widgets once and ends with a refresh(), which
 * needs both zones, the warning and the list layout to exist. The list is rebuilt only when its
 * content differs from the copy kept from the last build, so frequent refreshes leave the rows in
 * place.
 */
#include "infer_report/ui/infer_report_project_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/when_finished.h"
#include "infer_report/infer_report_controller.h"
#include "infer_report/telemetry_page_rules.h"
#include "infer_report/ui/file_import_zone.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_project_row.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_switch.h"
#include "widgets/plain_label.h"

namespace {

// Both zones share this hint; the label that tells them apart is set in refresh().
const QString kZoneHint = QStringLiteral("Click to browse or drag & drop");

// The four-iterator form of std::equal also compares lengths, so an added or removed project
// counts as a change. Order matters too: the same entries in another order are unequal. A field
// that a row comes to show has to be compared here as well, or a change in it alone would not
// rebuild the list.
bool sameEntries(const std::vector<telemetry_status::ProjectEntry>& a,
                 const std::vector<telemetry_status::ProjectEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.id == y.id && x.title == y.title && x.state == y.state;
    });
}

// The caption is a separate label with no link to the field, so it is also set as the accessible
// name for screen readers. The layout is passed apart from the parent because the widgets are
// owned by `parent` while `column` only places them.
QLineEdit* labelledField(const QString& caption, const QString& text, QVBoxLayout* column, QWidget* parent) {
    column->addWidget(plainLabel(caption, AppFonts::kRegular12, QColor::fromRgba(AppColors::kTelemetryDim), parent));
    auto* field = new QLineEdit(text, parent);
    field->setAccessibleName(caption);
    column->addWidget(field);
    return field;
}

QString helpText() {
    return QStringLiteral(
               "Mac/Windows/Linux: drag brannix/examples/volumetric/model.entity here. iOS/Android: file picker "
               "copies into app storage automatically.\n\nsamples.json: ") +
           QStringLiteral(
               R"({"version":1,"kind":"volumetric","input_shape":[4,32],"samples":[{"id":"s0","input":[...]}]})");
}

}  // namespace

// The controller is held by reference and the button and zone callbacks use it, so it has to stay
// alive for as long as they can fire. The picker may be empty; pick() checks for that.
InferReportProjectTab::InferReportProjectTab(InferReportController& controller, TelemetryFilePicker pickFile,
                                             QWidget* parent)
    : QWidget(parent), m_controller(controller), m_pickFile(std::move(pickFile)) {
    const QColor dim = QColor::fromRgba(AppColors::kTelemetryDim);
    const QColor white = QColor::fromRgba(AppColors::kWhite);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    column->addWidget(plainLabel(QStringLiteral("1. Create a submission · 2. Upload .entity + samples.json · 3. Host "
                                                "on Mac · 4. Join from phones"),
                                 AppFonts::kRegular12, dim, this));
    m_title = labelledField(QStringLiteral("Report title"), QStringLiteral("Inference telemetry"), column, this);
    m_business = labelledField(QStringLiteral("Business name (optional, PDF header)"), QString(), column, this);

    auto* sweepRow = new QHBoxLayout;
    sweepRow->addWidget(plainLabel(QStringLiteral("Quantization step-down sweep"), AppFonts::kRegular14, white, this),
                        1);
    m_sweep = new AppSwitch(QColor::fromRgba(AppColors::kTelemetryJoin), this);
    // The sweep is on unless the user turns it off, and its state is read only when Create is
    // clicked.
    m_sweep->setChecked(true);
    m_sweep->setAccessibleName(QStringLiteral("Quantization step-down sweep"));
    sweepRow->addWidget(m_sweep, 0, Qt::AlignVCenter);
    column->addLayout(sweepRow);

    m_create = new QPushButton(QStringLiteral("Create submission"), this);
    m_create->setProperty("buttonRole", "filled");
    // The fields are read at the moment of the click and passed as typed, without trimming or an
    // emptiness check here.
    connect(m_create, &QPushButton::clicked, this,
            [this] { m_controller.createProject(m_title->text(), m_business->text(), m_sweep->isChecked()); });
    column->addWidget(m_create, 0, Qt::AlignLeft);

    column->addSpacing(6);
    column->addWidget(plainLabel(QStringLiteral("Existing projects"), AppFonts::kBold14, white, this));
    // The rows get a container of their own, so rebuildList() can empty its layout without
    // touching the rest of the column.
    m_list = new QWidget(this);
    m_listRows = new QVBoxLayout(m_list);
    m_listRows->setContentsMargins(0, 0, 0, 0);
    m_listRows->setSpacing(6);
    column->addWidget(m_list);

    m_warning = plainLabel(QStringLiteral("Select or create a submission before uploading files."),
                           AppFonts::kRegular13, QColor::fromRgba(AppColors::kTelemetryAmber), this);
    column->addWidget(m_warning);
    // Each zone takes two callbacks, one for browsing and one for dropped paths, and both end in
    // the same controller import. The zone starts with only its hint; the closing refresh() gives
    // it a label and its active state.
    m_entityZone = new FileImportZone(
        app_glyphs::upload(), kZoneHint,
        [this] {
            pick(QStringLiteral("Select Brannix .entity file"), QStringLiteral("Brannix model (*.entity)"),
                 [this](const QString& path) { m_controller.importEntityPath(path); });
        },
        [this](const QStringList& paths) {
            dropped(paths, QStringLiteral(".entity"), QStringLiteral("Drop a .entity file"),
                    [this](const QString& path) { m_controller.importEntityPath(path); });
        },
        this);
    column->addWidget(m_entityZone);
    m_samplesZone = new FileImportZone(
        telemetry_glyphs::dataArray(), kZoneHint,
        [this] {
            pick(QStringLiteral("Select samples.json"), QStringLiteral("Samples (*.json)"),
                 [this](const QString& path) { m_controller.importSamplesPath(path); });
        },
        [this](const QStringList& paths) {
            dropped(paths, QStringLiteral(".json"), QStringLiteral("Drop a samples.json file"),
                    [this](const QString& path) { m_controller.importSamplesPath(path); });
        },
        this);
    column->addWidget(m_samplesZone);
    column->addWidget(plainLabel(helpText(), AppFonts::kRegular12, dim, this));
    column->addStretch(1);
    refresh();
}

void InferReportProjectTab::refresh() {
    const telemetry_status::Status& status = m_controller.status();
    // One answer drives the warning and both zones, so the warning is visible exactly when the
    // zones are set inactive.
    const bool active = status.hasActiveProject();
    m_warning->setVisible(!active);
    m_entityZone->setZone(active, telemetry_page_rules::entityZoneLabel(m_controller.entityPath(), status));
    m_samplesZone->setZone(active, telemetry_page_rules::samplesZoneLabel(m_controller.samplesPath(), status));
    rebuildList();
}

void InferReportProjectTab::rebuildList() {
    const auto& projects = m_controller.projects();
    const QString openId = m_controller.status().projectText("id");
    // The open project's id is compared besides the entries, because opening another project moves
    // the mark from one row to another while the list itself stays the same. The flag makes the
    // first call go through to the build whatever the list holds.
    if (m_listBuilt && openId == m_shownOpenId && sameEntries(projects, m_shownProjects)) {
        return;
    }
    m_listBuilt = true;
    // These are copies, so the next call compares against what was built and not against the
    // controller's live list.
    m_shownProjects = projects;
    m_shownOpenId = openId;
    // A row may be inside its own click when the list changes: it goes on the next event-loop turn.
    while (QLayoutItem* item = m_listRows->takeAt(0)) {
        // Deletion is deferred, so the old row is hidden at once; otherwise it could still be
        // painted beside the new rows. Deleting the layout item does not delete its widget, which
        // is why both are handled.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const telemetry_status::ProjectEntry& entry : projects) {
        // The callbacks outlive this loop and the list behind `entry`, so they capture copies. The
        // title passed to deleteProject() stays current because a changed title makes
        // sameEntries() fail and the row is built anew.
        const QString id = entry.id;
        const QString title = entry.title;
        // With no project open the open id can be empty, and an entry without an id would then
        // match it; the isEmpty() test keeps such a row unmarked.
        m_listRows->addWidget(new TelemetryProjectRow(
            entry, !id.isEmpty() && id == openId, [this, id] { m_controller.openProject(id); },
            [this, id, title] { m_controller.deleteProject(id, title); }, m_list));
    }
}

void InferReportProjectTab::pick(const QString& title, const QString& filter,
                                 std::function<void(const QString&)> import) {
    // Calling an empty std::function throws, so without a picker a click on a zone does nothing.
    if (!m_pickFile) {
        return;
    }
    // The answer arrives through a future, so `import` is moved into the callback, which can run
    // after this function's parameters are gone.
    whenFinished(m_pickFile(title, filter), this, [import = std::move(import)](const QFuture<QString>& picked) {
        // The count is tested first because a cancelled future may hold no result to read. An
        // empty path means the dialog was cancelled and is dropped without a message.
        if (picked.resultCount() > 0 && !picked.result().isEmpty()) {
            import(picked.result());
        }
    });
}

void InferReportProjectTab::dropped(const QStringList& paths, const QString& ending, const QString& missing,
                                    const std::function<void(const QString&)>& import) {
    // One drop imports at most one file: with the ending ".entity", the paths "a.txt", "b.entity"
    // and "c.entity" lead to an import of "b.entity" only.
    const std::optional<QString> path = telemetry_page_rules::firstPathEndingWith(paths, ending);
    if (!path) {
        // Unlike a cancelled dialog, a drop without a matching file is reported, with the zone's
        // own message.
        m_controller.fail(missing);
        return;
    }
    import(*path);
}

#include "moc_infer_report_project_tab.cpp"
