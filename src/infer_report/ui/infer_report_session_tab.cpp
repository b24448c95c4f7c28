/*
 * Shows the host and worker sides of a session from the controller's status and sends the user's
 * actions back to the controller. The constructor builds every fixed widget once; refresh() then
 * reads the status and sets texts, visibility and enabled states, leaving the host part to
 * refreshHosting() and the LAN search to refreshScan(). No session state is kept here, so a click
 * changes nothing on screen until a later refresh() reads a changed status. The only user input
 * held by the tab is the address field, which no refresh overwrites.
 */
#include "infer_report/ui/infer_report_session_tab.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/json_member.h"
#include "base/shown_text.h"
#include "infer_report/infer_report_controller.h"
#include "infer_report/telemetry_page_rules.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_icon_button.h"
#include "infer_report/ui/telemetry_row_list.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/plain_label.h"

namespace {

// QProgressBar counts in whole numbers, so a fraction is spread over this many steps, which gives
// a resolution of a tenth of a percent.
constexpr int kBarSteps = 1000;

QProgressBar* fractionBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, kBarSteps);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    return bar;
}

// The cast cuts off the remainder: a bar fraction of 0.2567 becomes 256 of 1000 steps.
// QProgressBar ignores a value outside its range and keeps the old one, so barFraction() has to
// deliver a number from 0 to 1.
void setFraction(QProgressBar* bar, double progress) {
    bar->setValue(static_cast<int>(telemetry_page_rules::barFraction(progress) * kBarSteps));
}

// A device without a "device_name" string yields an empty text, which callers pass through
// shown_text::name() before it is shown.
QString deviceName(const KessalJson& device) {
    return QString::fromStdString(json_member::stringAt(device, "device_name").value_or(std::string()));
}

}  // namespace

InferReportSessionTab::InferReportSessionTab(InferReportController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    const QColor white = QColor::fromRgba(AppColors::kWhite);
    const QColor dim = QColor::fromRgba(AppColors::kTelemetryDim);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);

    // Labels whose text depends on the status start empty and are filled by the refresh() that
    // ends the constructor.
    m_title = plainLabel(QString(), AppFonts::kTelemetryTitle, white, this);
    column->addWidget(m_title);
    m_state = plainLabel(QString(), AppFonts::kRegular12, dim, this);
    column->addWidget(m_state);
    m_connected = plainLabel(QString(), AppFonts::kRegular14, QColor::fromRgba(AppColors::kTelemetryOk), this);
    column->addWidget(m_connected);
    m_runBar = fractionBar(this);
    column->addWidget(m_runBar);
    m_runDetail = plainLabel(QString(), AppFonts::kRegular12, dim, this);
    column->addWidget(m_runDetail);

    column->addWidget(plainLabel(QStringLiteral("Host (usually Mac)"), AppFonts::kBold14, white, this));
    // Everything that makes sense only while hosting lives in this container, so one setVisible()
    // in refreshHosting() shows or hides it all. The Host button stays outside because it is shown
    // in exactly the opposite case.
    m_hosting = new QWidget(this);
    auto* hosting = new QVBoxLayout(m_hosting);
    hosting->setContentsMargins(0, 0, 0, 0);
    hosting->setSpacing(8);
    m_hostingLine = plainLabel(QString(), AppFonts::kRegular14, white, m_hosting);
    hosting->addWidget(m_hostingLine);
    m_joinAt = plainLabel(QString(), AppFonts::kRegular14, QColor::fromRgba(AppColors::kTelemetryJoin), m_hosting);
    // Lets the user select and copy the join address.
    m_joinAt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hosting->addWidget(m_joinAt);
    m_stop = new QPushButton(QStringLiteral("Stop hosting"), m_hosting);
    m_stop->setProperty("buttonRole", "outlined");
    connect(m_stop, &QPushButton::clicked, this, [this] { m_controller.stopHost(); });
    hosting->addWidget(m_stop, 0, Qt::AlignLeft);
    m_workersHeading = plainLabel(QString(), AppFonts::kBold14, white, m_hosting);
    hosting->addWidget(m_workersHeading);
    m_noWorkers = plainLabel(QStringLiteral("None yet — start Host, then Join from other devices on the same Wi‑Fi"),
                             AppFonts::kRegular12, dim, m_hosting);
    hosting->addWidget(m_noWorkers);
    m_workers = new TelemetryRowList(m_hosting);
    hosting->addWidget(m_workers);
    m_devicesHeading = plainLabel(QStringLiteral("Device progress"), AppFonts::kBold13, white, m_hosting);
    hosting->addWidget(m_devicesHeading);
    m_devices = new TelemetryRowList(m_hosting);
    hosting->addWidget(m_devices);
    column->addWidget(m_hosting);
    m_host =
        telemetryIconButton(telemetry_glyphs::server(), QStringLiteral("Host session (TCP :17484)"), "filled", this);
    connect(m_host, &QPushButton::clicked, this, [this] { m_controller.startHost(); });
    column->addWidget(m_host, 0, Qt::AlignLeft);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatHairline))));
    column->addWidget(divider);
    column->addWidget(plainLabel(QStringLiteral("Worker (phone / second Mac)"), AppFonts::kBold14, white, this));
    // Built without a text: refreshScan() sets it according to whether a scan is running.
    m_scan = telemetryIconButton(telemetry_glyphs::wifiSearch(), QString(), "tonal", this);
    connect(m_scan, &QPushButton::clicked, this, [this] { m_controller.scanHosts(); });
    column->addWidget(m_scan, 0, Qt::AlignLeft);
    m_scanBar = fractionBar(this);
    column->addWidget(m_scanBar);
    m_scanDetail = plainLabel(QString(), AppFonts::kRegular12, dim, this);
    column->addWidget(m_scanDetail);
    m_peers = new TelemetryRowList(this);
    column->addWidget(m_peers);

    column->addWidget(plainLabel(QStringLiteral("Or enter host IP manually"), AppFonts::kRegular12, dim, this));
    m_hostField = new QLineEdit(this);
    m_hostField->setPlaceholderText(QStringLiteral("192.168.1.42"));
    m_hostField->setAccessibleName(QStringLiteral("Or enter host IP manually"));
    // A hint for on-screen keyboards only; it does not validate, so other characters can still be
    // typed or pasted.
    m_hostField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_hostField);
    m_join = new QPushButton(QStringLiteral("Join as worker"), this);
    m_join->setProperty("buttonRole", "outlined");
    // The field is read at the click and passed on as typed, with no port. The Join buttons of the
    // found hosts pass the port they were found with.
    connect(m_join, &QPushButton::clicked, this, [this] { m_controller.joinHost(m_hostField->text()); });
    column->addWidget(m_join, 0, Qt::AlignLeft);
    // Enabled by refresh() alone, through canStartRun(), so the condition for starting a run is
    // not repeated here.
    m_start = telemetryIconButton(app_glyphs::play(), QStringLiteral("Start benchmark (host only)"), "filled", this);
    connect(m_start, &QPushButton::clicked, this, [this] { m_controller.startRun(); });
    column->addWidget(m_start, 0, Qt::AlignLeft);
    column->addWidget(plainLabel(QStringLiteral("Workflow: Mac hosts with .entity loaded → iPhones join via Scan LAN → "
                                                "host taps Start benchmark. Each device runs CPU+GPU inference and "
                                                "streams progress; Reports tab fills in per device."),
                                 AppFonts::kRegular12, dim, this));
    column->addStretch(1);
    // Must stay last, since it touches nearly every widget created above.
    refresh();
}

void InferReportSessionTab::refresh() {
    namespace rules = telemetry_page_rules;
    // The helper methods fetch the status again for themselves, so they can be read on their own;
    // refresh() is still the single entry that keeps the three parts in step.
    const telemetry_status::Status& status = m_controller.status();
    m_title->setText(shown_text::label(rules::sessionTitle(status)));
    m_state->setText(shown_text::label(rules::sessionStateLine(status)));
    // Kept in a variable because the label is hidden when the text to be shown is empty, so no
    // blank line is left in the column.
    const QString connected = shown_text::label(rules::connectedHostLine(status));
    m_connected->setText(connected);
    m_connected->setVisible(!connected.isEmpty());
    m_runBar->setVisible(status.running);
    m_runDetail->setVisible(status.running);
    // The bar and its line are updated even while hidden, which spares a separate branch and means
    // they hold current values when a run makes them visible.
    setFraction(m_runBar, status.progress);
    // The fallback applies only when the status carries no detail at all; a detail that is present
    // but empty stays empty.
    m_runDetail->setText(shown_text::label(status.detail.value_or(QStringLiteral("Running…"))));
    refreshHosting();
    refreshScan();
    m_start->setEnabled(rules::canStartRun(status));
}

void InferReportSessionTab::refreshHosting() {
    namespace rules = telemetry_page_rules;
    const telemetry_status::Status& status = m_controller.status();
    m_hosting->setVisible(status.hosting);
    m_host->setVisible(!status.hosting);
    m_host->setEnabled(rules::canHost(status));
    // Without hosting the container is hidden, so its old texts and rows can stay. The next
    // refresh while hosting overwrites them in the same call that shows it, before control returns
    // to the event loop to paint.
    if (!status.hosting) {
        return;
    }
    m_hostingLine->setText(QStringLiteral("Hosting on port %1").arg(status.port));
    const QString joinAt = shown_text::replyHead(rules::joinAtText(status));
    m_joinAt->setText(joinAt);
    m_joinAt->setVisible(!joinAt.isEmpty());
    m_workersHeading->setText(QStringLiteral("Connected workers (%1)").arg(status.connectedWorkers.size()));
    // The notice and the worker rows exclude each other: with no workers the heading reads
    // "Connected workers (0)" above the notice, with two it reads "(2)" above two rows.
    m_noWorkers->setVisible(status.connectedWorkers.empty());
    // The specs are collected in full and handed over in one go, in the order of the status. An
    // empty vector is passed too, so workers that have left do not stay listed.
    std::vector<TelemetryRowSpec> workers;
    for (const telemetry_status::Worker& worker : status.connectedWorkers) {
        workers.push_back({telemetry_glyphs::phone(), AppColors::kTelemetryOk, shown_text::name(worker.deviceName),
                           shown_text::label(worker.address)});
    }
    m_workers->setRows(workers);
    // Unlike the workers, an empty device list gets no notice; its heading just disappears.
    m_devicesHeading->setVisible(!status.devices.empty());
    std::vector<TelemetryRowSpec> devices;
    for (const KessalJson& device : status.devices) {
        // Device rows have no glyph, hence the nullopt and the colour 0 that goes with it. A
        // missing "progress" counts as 0.0, so a device that has not reported any still gets a
        // percentage.
        devices.push_back({std::nullopt, 0, shown_text::name(deviceName(device)),
                           shown_text::label(rules::deviceProgressLine(device)),
                           rules::roundedPercent(json_member::doubleAt(device, "progress").value_or(0.0))});
    }
    m_devices->setRows(devices);
}

void InferReportSessionTab::refreshScan() {
    namespace rules = telemetry_page_rules;
    const telemetry_status::Status& status = m_controller.status();
    m_scan->setText(status.scanning ? QStringLiteral("Scanning LAN…") : QStringLiteral("Scan LAN for hosts"));
    m_scan->setEnabled(rules::canScan(status));
    m_scanBar->setVisible(status.scanning);
    setFraction(m_scanBar, status.scanProgress);
    m_scanDetail->setText(shown_text::label(status.scanDetail));
    // The detail belongs to a running scan only, so a text left in the status after the scan is
    // not shown.
    m_scanDetail->setVisible(status.scanning && !status.scanDetail.isEmpty());
    // The found hosts are listed whether or not a scan is running, so they can still be joined
    // after it ends for as long as the status holds them.
    std::vector<TelemetryRowSpec> peers;
    for (const telemetry_status::ScanPeer& peer : status.scanPeers) {
        // The device name leads and the title follows only if there is one: device "Studio" with
        // title "Run A" gives "Studio · Run A", and without a title just "Studio".
        const QString device = shown_text::name(peer.device);
        const QString title =
            peer.title.isEmpty() ? device : device + QStringLiteral(" · ") + shown_text::name(peer.title);
        // `peer` refers into the status, which may have changed by the time Join is clicked, so
        // the address and port are copied for the callback. The copy is the raw address, while the
        // row shows it through shown_text::name(): the text on screen is not what is joined.
        const QString host = peer.ip;
        const std::int32_t port = peer.port;
        // The last member is a factory: the row list calls it with the parent for the button, so
        // the button belongs to that widget and not to this tab. The connection uses the tab as
        // its context, so it ends when either the button or the tab is destroyed.
        peers.push_back({telemetry_glyphs::computer(), AppColors::kTelemetryAmber, title,
                         QStringLiteral("%1:%2").arg(shown_text::name(peer.ip)).arg(peer.port), QString(),
                         [this, host, port](QWidget* parent) {
                             auto* join = new QPushButton(QStringLiteral("Join"), parent);
                             join->setProperty("buttonRole", "text");
                             connect(join, &QPushButton::clicked, this,
                                     [this, host, port] { m_controller.joinHost(host, port); });
                             return static_cast<QWidget*>(join);
                         }});
    }
    m_peers->setRows(peers);
}

#include "moc_infer_report_session_tab.cpp"
