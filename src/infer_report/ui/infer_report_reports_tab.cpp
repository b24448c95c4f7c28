/*
 * Starts PDF exports through the controller and shows the device reports beside the engine's
 * aggregate. Each refresh() first updates the export controls, then stops there if the tab is
 * hidden; a shown tab goes on to read the aggregate and compares it and the devices with the
 * copies kept from the last showing. Cards and raw text are renewed separately, each only when its
 * own source changed, so a poll does not disturb the scroll position or a text selection for
 * nothing. Keyboard focus is parked on the tab itself during an export and returned to the button
 * it came from.
 */
#include "infer_report/ui/infer_report_reports_tab.h"

#include <exception>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/kessal_engine.h"
#include "infer_report/infer_report_controller.h"
#include "infer_report/telemetry_cross_device.h"
#include "infer_report/ui/telemetry_cross_device_card.h"
#include "infer_report/ui/telemetry_device_card_view.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_icon_button.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kRawJsonPixels = 11;

// The aggregate as compared between polls: its "generated_at" changes with every read.
KessalJson comparable(KessalJson aggregate) {
    // A null or other non-object reply has no such key to erase and is compared as it is. The
    // parameter is taken by value, so the caller's reply keeps its "generated_at" for display.
    if (aggregate.is_object()) {
        aggregate.erase("generated_at");
    }
    return aggregate;
}

}  // namespace

InferReportReportsTab::InferReportReportsTab(InferReportController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    const QColor dim = QColor::fromRgba(AppColors::kTelemetryDim);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The text stays empty here because refresh() switches it between the idle and the exporting
    // wording.
    m_export = telemetryIconButton(telemetry_glyphs::pdf(), QString(), "filled", this);
    connect(m_export, &QPushButton::clicked, this, [this] { m_controller.exportPdf(); });
    buttons->addWidget(m_export);
    m_spinner = new QProgressBar(this);
    // Equal minimum and maximum put the bar in Qt's busy mode, since no progress figure for the
    // export is read here.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(36, 4);
    buttons->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_saveAs = telemetryIconButton(telemetry_glyphs::folder(), QStringLiteral("Save as…"), "outlined", this);
    // The same controller call as Export PDF, told apart only by the argument.
    connect(m_saveAs, &QPushButton::clicked, this, [this] { m_controller.exportPdf(true); });
    buttons->addWidget(m_saveAs);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(plainLabel(QStringLiteral("Saves to the OS Downloads folder when permitted. Android, Windows, "
                                                "and Linux use standard download paths; iOS uses Share."),
                                 AppFonts::kRegular12, dim, this));

    m_cards = new QWidget(this);
    m_cardColumn = new QVBoxLayout(m_cards);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(10);
    column->addWidget(m_cards);

    m_rawToggle = new QToolButton(this);
    m_rawToggle->setText(QStringLiteral("Raw aggregate JSON"));
    m_rawToggle->setCheckable(true);
    m_rawToggle->setArrowType(Qt::RightArrow);
    m_rawToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_rawToggle->setAutoRaise(true);
    column->addWidget(m_rawToggle, 0, Qt::AlignLeft);
    m_raw = new QPlainTextEdit(this);
    m_raw->setReadOnly(true);
    m_raw->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(kRawJsonPixels);
    m_raw->setFont(mono);
    m_raw->setMinimumHeight(240);
    m_raw->setVisible(false);
    connect(m_rawToggle, &QToolButton::toggled, this, [this](bool open) {
        m_rawToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_raw->setVisible(open);
    });
    column->addWidget(m_raw);
    column->addStretch(1);
    // The tab is not known to be shown yet, so this sets up the export controls without asking the
    // engine for the aggregate.
    refresh(false);
}

void InferReportReportsTab::refresh(bool shown) {
    const bool exporting = m_controller.exporting();
    // This has to come before the buttons are disabled below; afterwards neither of them would
    // still have the focus to be remembered.
    if (exporting) {
        holdExportFocus();
    }
    m_export->setText(exporting ? QStringLiteral("Building PDF…") : QStringLiteral("Export PDF"));
    m_export->setEnabled(!exporting);
    m_saveAs->setEnabled(!exporting);
    m_spinner->setVisible(exporting);
    // The buttons are enabled again by now, which they must be to take the focus. It is returned
    // only if the tab still holds it: a user who moved to another control meanwhile is not pulled
    // back. The pointer is cleared in both cases, so the next export starts afresh.
    if (!exporting && m_focusAfterExport != nullptr) {
        if (hasFocus()) {
            m_focusAfterExport->setFocus(Qt::OtherFocusReason);
        }
        m_focusAfterExport = nullptr;
    }
    if (!shown) {
        return;
    }
    KessalJson reply;
    KessalJson aggregate;
    try {
        reply = m_controller.engine().inferReportAggregate();
        aggregate = comparable(reply);
    } catch (const std::exception&) {
        // A reply that cannot be read keeps what the tab shows.
        aggregate = m_shownAggregate;
    }
    const KessalJson& devices = m_controller.status().devices;
    // A null copy means the cards were never built, so the first showing builds them even when
    // there are no devices.
    if (!m_shownDevices.is_null() && devices == m_shownDevices && aggregate == m_shownAggregate) {
        return;
    }
    if (devices != m_shownDevices || m_shownDevices.is_null()) {
        rebuildCards(devices);
        m_shownDevices = devices;
    }
    if (aggregate != m_shownAggregate) {
        m_shownAggregate = aggregate;
        // The text is made from the full reply, not the compared copy, so the "generated_at" on
        // view belongs to the read that last brought another change. A null reply gives an empty
        // text instead of the word "null".
        m_raw->setPlainText(QString::fromStdString(reply.is_null() ? std::string() : reply.dump(2)));
    }
}

// A disabled button hands its focus on to the next control, which the scroll area then scrolls into view: the tab
// holds the focus while the export runs, so the view stays where the user is, and gives it back afterwards.
void InferReportReportsTab::holdExportFocus() {
    // Later refreshes during the same export find the focus on neither button and leave the
    // remembered one as it is.
    for (QPushButton* button : {m_export, m_saveAs}) {
        if (button->hasFocus()) {
            m_focusAfterExport = button;
            setFocus(Qt::OtherFocusReason);
        }
    }
}

void InferReportReportsTab::rebuildCards(const KessalJson& devices) {
    // The old cards are deleted on the spot, not deferred, so this must not be reached from inside
    // a card's own event handler.
    while (QLayoutItem* item = m_cardColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The cross-device card comes first and is present even without devices: no devices give this
    // card and the notice, two devices give this card and two device cards.
    m_cardColumn->addWidget(new TelemetryCrossDeviceCard(computeCrossDeviceAggregate(devices), m_cards));
    if (devices.empty()) {
        m_cardColumn->addWidget(plainLabel(QStringLiteral("No device reports yet"), AppFonts::kRegular12,
                                           QColor::fromRgba(AppColors::kTelemetryDim), m_cards));
    }
    for (const KessalJson& device : devices) {
        m_cardColumn->addWidget(new TelemetryDeviceCardView(device, m_cards));
    }
}

#include "moc_infer_report_reports_tab.cpp"
