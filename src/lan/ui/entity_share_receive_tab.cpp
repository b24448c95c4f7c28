/*
 * Lets the user pick a device by address or by network scan, then choose which of its models to
 * download. The tab keeps no data of its own: edits and clicks go to EntitySharePageState, and
 * refresh() rebuilds texts, rows and enabled states from it. The address field is the exception,
 * as refresh() does not write to it, so polling cannot disturb typing. While the state is busy,
 * the actions and both lists are blocked together.
 */
#include "lan/ui/entity_share_receive_tab.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/shown_text.h"
#include "lan/entity_share_state.h"
#include "lan/ui/entity_share_glyphs.h"
#include "lan/ui/lan_address_validator.h"
#include "lan/ui/lan_theme.h"
#include "lan/ui/share_row_list.h"
#include "lan/ui/share_row_model.h"
#include "widgets/app_spinner.h"
#include "widgets/glyph_icon.h"

namespace {

QLabel* plainLabel(const AppTextStyle& style, QRgb ink, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style.css() + QStringLiteral(" color: %1;").arg(AppColors::css(QColor::fromRgba(ink))));
    return label;
}

// Used both for the row ids and for the lookup in connectToPeer(), so that the two cannot drift
// apart.
QString peerKey(const entity_share::SharePeer& peer) {
    return entity_share::peerAddress(peer);
}

}  // namespace

EntityShareReceiveTab::EntityShareReceiveTab(EntitySharePageState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    QLabel* fieldCaption = plainLabel(AppFonts::kRegular12, AppColors::kChatMuted, this);
    fieldCaption->setText(QStringLiteral("Device IP"));
    column->addWidget(fieldCaption);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(10);
    m_ip = new QLineEdit(this);
    m_ip->setPlaceholderText(QStringLiteral("192.168.1.42"));
    m_ip->setAccessibleName(QStringLiteral("Device IP"));
    m_ip->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // An address, or "host:port" for a device serving on another port.
    m_ip->setValidator(new LanAddressValidator(LanAddressValidator::Port::optional, m_ip));
    m_ip->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferNumbers);
    m_ip->setMinimumHeight(40);
    // The state follows each edit, which is why connectTo() needs no argument when it is started
    // from the field or the button.
    connect(m_ip, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setIpText(text); });
    connect(m_ip, &QLineEdit::returnPressed, this, [this] {
        // Disabling the button does not stop the Enter key, so the busy check is repeated here.
        // QLineEdit emits returnPressed only when the validator accepts the text.
        if (!m_state.busy()) {
            m_state.connectTo();
        }
    });
    fieldRow->addWidget(m_ip, 1);
    m_connect = new QPushButton(QStringLiteral("Connect"), this);
    m_connect->setProperty("buttonRole", "filled");
    m_connect->setMinimumSize(104, 40);
    m_connect->setAccessibleName(QStringLiteral("Connect"));
    m_connectSpinner = new AppSpinner(QColor::fromRgba(AppColors::kWhite), 18, m_connect);
    // A layout on the button itself centres the spinner where the caption was.
    auto* spinnerBox = new QHBoxLayout(m_connect);
    spinnerBox->setContentsMargins(0, 0, 0, 0);
    spinnerBox->addWidget(m_connectSpinner, 0, Qt::AlignCenter);
    connect(m_connect, &QPushButton::clicked, this, [this] { m_state.connectTo(); });
    fieldRow->addWidget(m_connect);
    column->addLayout(fieldRow);

    m_scan = new QPushButton(this);
    m_scan->setProperty("buttonRole", "tonal");
    m_scan->setMinimumHeight(42);
    // The button's own text stays empty, as its caption is a child label, so assistive tools need
    // the name from here.
    m_scan->setAccessibleName(QStringLiteral("Scan network"));
    auto* scanRow = new QHBoxLayout(m_scan);
    scanRow->setContentsMargins(16, 0, 16, 0);
    scanRow->setSpacing(10);
    m_scanIcon = new QLabel(m_scan);
    m_scanIcon->setPixmap(glyphIcon(entity_share_glyphs::radar(), QColor::fromRgba(AppColors::kChatCyan)).pixmap(20));
    m_scanSpinner = new AppSpinner(QColor::fromRgba(AppColors::kChatCyan), 18, m_scan);
    m_scanText = new QLabel(m_scan);
    m_scanText->setTextFormat(Qt::PlainText);
    for (QWidget* part :
         {static_cast<QWidget*>(m_scanIcon), static_cast<QWidget*>(m_scanSpinner), static_cast<QWidget*>(m_scanText)}) {
        // These children cover the button and would otherwise be the target of the mouse; with the
        // attribute, a click on the icon or the caption reaches the button beneath.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_connectSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    scanRow->addWidget(m_scanIcon);
    scanRow->addWidget(m_scanSpinner);
    scanRow->addWidget(m_scanText, 1);
    connect(m_scan, &QPushButton::clicked, this, [this] { m_state.scan(); });
    column->addWidget(m_scan);
    m_scanProgress = new QProgressBar(this);
    // Thousandths, matching the scaling in refresh().
    m_scanProgress->setRange(0, 1000);
    m_scanProgress->setTextVisible(false);
    m_scanProgress->setFixedHeight(4);
    column->addWidget(m_scanProgress);
    m_scanDetail = plainLabel(AppFonts::kRegular12, AppColors::kChatMuted, this);
    column->addWidget(m_scanDetail);

    m_peersCaption = plainLabel(AppFonts::kBold12, AppColors::kWhite, this);
    m_peersCaption->setText(QStringLiteral("Found on network:"));
    column->addWidget(m_peersCaption);
    m_peerModel = new ShareRowModel(QStringLiteral("Connect"));
    connect(m_peerModel, &ShareRowModel::actionTriggered, this, &EntityShareReceiveTab::connectToPeer);
    m_peerList = new ShareRowList(m_peerModel, this);
    m_peerList->setAccessibleName(QStringLiteral("Found on network"));
    column->addWidget(m_peerList);

    m_remote = new QWidget(this);
    auto* remoteColumn = new QVBoxLayout(m_remote);
    remoteColumn->setContentsMargins(0, 4, 0, 0);
    remoteColumn->setSpacing(10);
    m_remoteHeading = plainLabel(AppFonts::kBold12, AppColors::kWhite, m_remote);
    remoteColumn->addWidget(m_remoteHeading);
    m_remoteModel = new ShareRowModel;
    // A tick goes straight to the state, and the next refresh() sets the rows' checks from there.
    connect(m_remoteModel, &ShareRowModel::toggled, this,
            [this](const QString& id, bool on) { m_state.setModelSelected(id, on); });
    auto* remoteList = new ShareRowList(m_remoteModel, m_remote);
    remoteList->setAccessibleName(QStringLiteral("Remote models"));
    remoteColumn->addWidget(remoteList);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_downloadSelected = new QPushButton(QStringLiteral("Download selected"), m_remote);
    m_downloadSelected->setProperty("buttonRole", "filled");
    m_downloadSelected->setIcon(glyphIcon(entity_share_glyphs::download()));
    // False asks for the ticked models, true below for the whole catalog.
    connect(m_downloadSelected, &QPushButton::clicked, this, [this] { m_state.download(false); });
    m_downloadAll = new QPushButton(QStringLiteral("Download all"), m_remote);
    m_downloadAll->setProperty("buttonRole", "outlined");
    connect(m_downloadAll, &QPushButton::clicked, this, [this] { m_state.download(true); });
    buttons->addWidget(m_downloadSelected);
    buttons->addWidget(m_downloadAll);
    buttons->addStretch(1);
    remoteColumn->addLayout(buttons);
    column->addWidget(m_remote);

    m_hint = plainLabel(AppFonts::kRegular12, AppColors::kChatMuted, this);
    m_hint->setText(
        QStringLiteral("Convert .entity on a Mac/PC, enable Share out there, then scan or enter its IP here."));
    column->addWidget(m_hint);
    // Takes up the spare height, so the content stays at the top when parts of it are hidden.
    column->addStretch(1);
    // Gives the widgets their first state, since the page's callback is registered only after this
    // tab has been built.
    refresh();
}

// The key is looked up in the current status, because the peers may have changed since the row was
// drawn. If the peer is gone, nothing happens.
void EntityShareReceiveTab::connectToPeer(const QString& key) {
    for (const entity_share::SharePeer& peer : m_state.status().peers) {
        if (peerKey(peer) == key) {
            // Sets the field first, which also updates the state's text through textChanged. The
            // port is passed separately below, since the field receives only the address.
            m_ip->setText(peer.ip);
            m_state.connectTo(peer.ip, peer.port);
            return;
        }
    }
}

void EntityShareReceiveTab::refresh() {
    const entity_share::ShareStatus& status = m_state.status();
    const bool busy = m_state.busy();
    m_connect->setEnabled(!busy);
    // The caption is emptied to make room for the spinner; the accessible name set in the
    // constructor remains.
    m_connect->setText(busy ? QString() : QStringLiteral("Connect"));
    m_connectSpinner->setVisible(busy);

    // A running scan blocks a second one but leaves Connect usable, so the user can go to a peer
    // before the scan ends.
    m_scan->setEnabled(!status.scanning && !busy);
    m_scanIcon->setVisible(!status.scanning);
    m_scanSpinner->setVisible(status.scanning);
    m_scanText->setText(entity_share::scanLabel(status));
    // Without a reported progress, the spinner in the button is the only sign of the scan.
    m_scanProgress->setVisible(status.scanning && status.scanProgress.has_value());
    // Clamped before scaling, so the value stays within the bar's range: 0.25 gives 250, 1.3 gives
    // 1000, and no progress gives 0.
    m_scanProgress->setValue(
        static_cast<int>(std::lround(std::clamp(status.scanProgress.value_or(0), 0.0, 1.0) * 1000)));
    // The detail explains a finished scan that found nobody. While scanning, or once there are
    // peers, the other parts say enough. The last use of scanDetail below relies on this check, as
    // it dereferences the optional.
    const bool detail = !status.scanning && status.scanDetail && !status.scanDetail->isEmpty() && status.peers.empty();
    m_scanDetail->setVisible(detail);
    m_scanDetail->setText(detail ? shown_text::label(*status.scanDetail) : QString());

    m_peersCaption->setVisible(!status.peers.empty());
    m_peerList->setVisible(!status.peers.empty());
    std::vector<ShareRow> peers;
    for (const entity_share::SharePeer& peer : status.peers) {
        peers.push_back({peerKey(peer), entity_share::peerTitle(peer), entity_share::peerLine(peer)});
    }
    // The rows are rebuilt on every refresh, so peers that left the status disappear from the list
    // as well.
    m_peerModel->setRows(std::move(peers));
    m_peerModel->setInteractive(!busy);

    const auto& catalog = m_state.catalog();
    // An empty catalog hides the heading, the list and both download buttons at once, as they
    // share this parent.
    m_remote->setVisible(!catalog.empty());
    m_remoteHeading->setText(entity_share::remoteHeading(m_state.host(), m_state.port()));
    std::vector<ShareRow> remote;
    for (const entity_share::ShareModel& model : catalog) {
        // The repoId serves as the row's id, the same id that setModelSelected() takes on a
        // toggle.
        remote.push_back({model.repoId, entity_share::modelTitle(model), entity_share::modelSubtitle(model)});
    }
    m_remoteModel->setRows(std::move(remote));
    // Set after the rows, so that the selection is applied to the list just given.
    m_remoteModel->setChecked(m_state.selected());
    m_remoteModel->setInteractive(!busy);
    m_downloadSelected->setEnabled(!busy);
    m_downloadAll->setEnabled(!busy);
    // The hint is for a user with nothing to choose from yet. It gives way to a catalog or a
    // running scan, and is also hidden while the status lists no local address.
    m_hint->setVisible(catalog.empty() && !status.scanning && !status.localIps.isEmpty());
}

#include "moc_entity_share_receive_tab.cpp"
