/*
 * Builds its widgets once and then keeps them in step with ZarnikLinkSheetState along one path:
 * the state's changed signal runs refresh(), which writes the present status into them. User input
 * goes the other way, as the click and edit handlers call the state's actions and leave the
 * display to the next refresh(). The rows of both peer lists are made anew from the status each
 * time, and their models work out what differs. showZarnikLinkSheet() puts the widget into a modal
 * bottom sheet.
 */
#include "lan/ui/zarnik_link_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/kessal_json.h"
#include "lan/lan_notice.h"
#include "lan/ui/lan_address_validator.h"
#include "lan/ui/lan_theme.h"
#include "lan/ui/zarnik_info_tile.h"
#include "lan/ui/zarnik_peer_list.h"
#include "lan/ui/zarnik_peer_list_model.h"
#include "lan/zarnik_link_rules.h"
#include "lan/zarnik_link_sheet_state.h"
#include "widgets/app_dialog.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_switch.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"

namespace {

QString colorCss(QRgb rgb) {
    return AppColors::css(QColor::fromRgba(rgb));
}

// The text format is set to plain because QLabel would otherwise detect markup by itself, and some
// of these labels later show text from the mesh status. The label is returned without a parent, so
// the caller has to put it into a layout that belongs to a widget.
QLabel* plainLabel(const QString& text, const AppTextStyle& style, QRgb ink, bool wrap = true) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(ink)));
    return label;
}

// A section's title in small, bold, letter-spaced capitals.
QLabel* sectionTitle(const QString& text) {
    // The capitals are made from the text, not by the font, so code that later calls setText() on
    // the title has to convert the new text itself, as refresh() does for the linked peers.
    QLabel* title = plainLabel(text.toUpper(), AppFonts::kChatCaption, AppColors::kChatMuted, false);
    title->setContentsMargins(0, 14, 0, 2);
    return title;
}

// A switch at the right of its title and the line under it.
QWidget* switchRow(const QString& title, QLabel* detail, AppSwitch* toggle) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(title, AppFonts::kMedium14, AppColors::kWhite));
    texts->addWidget(detail);
    // Until this call the inner layout belongs to no widget; joining it to the row's layout makes
    // its two labels children of the row.
    layout->addLayout(texts, 1);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

QPushButton* outlinedButton(const QString& text, QRgb accent) {
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppFonts::kDemiBold14.applyTo(button->font()));
    // Each arg() replaces all uses of the lowest marker left: the accent goes to both the text and
    // the border, then the corner radius, then the faint colour for both uses in the disabled
    // rule.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                                         "border-radius: %2px; padding: 8px 14px; }"
                                         "QPushButton:disabled { color: %3; border-color: %3; }")
                              .arg(colorCss(accent))
                              .arg(AppRadii::kCorner12)
                              .arg(colorCss(AppColors::kChatFaint)));
    return button;
}

// Keeps the order of scanPeers and marks the rows as joinable. The title and detail are text for
// display, while the peer's own ip and port travel beside them unformatted, so that a click on
// Join has no need to parse the shown address.
std::vector<ZarnikPeerRow> foundRows(const ZarnikMeshStatus& status) {
    std::vector<ZarnikPeerRow> rows;
    for (const ZarnikScanPeer& peer : status.scanPeers) {
        rows.push_back(
            {zarnik_link::scanPeerTitle(peer), zarnik_link::scanPeerAddress(peer, status), true, peer.ip, peer.port});
    }
    return rows;
}

// Sets just the title and detail; joinable keeps its default of false, so the delegate draws no
// Join button on these rows and ignores clicks there.
std::vector<ZarnikPeerRow> linkedRows(const ZarnikMeshStatus& status) {
    std::vector<ZarnikPeerRow> rows;
    for (const ZarnikLinkedPeer& peer : status.peers) {
        rows.push_back({zarnik_link::linkedPeerTitle(peer), zarnik_link::linkedPeerDetail(peer, status)});
    }
    return rows;
}

}  // namespace

ZarnikLinkSheet::ZarnikLinkSheet(KessalEngine& engine, std::function<KessalJson()> meshProfile, QWidget* parent)
    : QWidget(parent), m_state(new ZarnikLinkSheetState(engine, std::move(meshProfile))) {
    // The state is created without a parent and handed to the sheet here, so it is deleted
    // together with the sheet.
    m_state->setParent(this);
    const QRgb accent = AppColors::kChatCyan;

    auto* icon = new QLabel;
    icon->setPixmap(glyphIcon(app_glyphs::hub(), QColor::fromRgba(accent)).pixmap(24, 24));
    auto* close = new QToolButton;
    close->setObjectName("close");
    close->setIcon(glyphIcon(app_glyphs::close(), AppColors::withAlpha(AppColors::kWhite, 0.8)));
    close->setIconSize({20, 20});
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { closeRoute(this); });
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon);
    header->addWidget(plainLabel(QStringLiteral("Zarnik Link"), AppFonts::kBold20, AppColors::kWhite), 1);
    header->addWidget(close);

    // This label and the error label start empty and get their text from refresh(), which the
    // constructor calls at its end.
    m_intro = plainLabel({}, AppFonts::kRegular12, AppColors::kChatMuted);
    m_error = plainLabel({}, AppFonts::kRegular12, AppColors::kChatRed);
    m_error->setObjectName("error");

    m_name = new ZarnikInfoTile(QStringLiteral("Name"));
    m_ips = new ZarnikInfoTile(QStringLiteral("LAN IPs"));
    m_channel = new ZarnikInfoTile(QStringLiteral("Channel"));

    m_autoRelay = new AppSwitch(QColor::fromRgba(accent));
    m_autoRelay->setObjectName("autoRelay");
    // The handler passes on the wish alone; refresh() later sets the switch from status.autoRelay,
    // and the host switch below works the same way with status.hosting.
    connect(m_autoRelay, &AppSwitch::clicked, this, [this](bool on) { m_state->setAutoRelay(on); });
    m_host = new AppSwitch(QColor::fromRgba(accent));
    m_host->setObjectName("hostChannel");
    connect(m_host, &AppSwitch::clicked, this, [this](bool on) { m_state->host(on); });
    m_hostText = plainLabel({}, AppFonts::kRegular12, AppColors::kChatMuted);
    m_noPairing = plainLabel(QString::fromUtf8(kLanNoPairingNotice), AppFonts::kRegular12, AppColors::kOrangeAccent);
    m_noPairing->setObjectName("noPairing");

    m_address = new QLineEdit;
    m_address->setPlaceholderText(QStringLiteral("192.168.1.42"));
    // The field is the validator's parent because setValidator() does not take ownership.
    m_address->setValidator(new LanAddressValidator(LanAddressValidator::Port::none, m_address));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_address->setFont(AppFonts::kMedium14.applyTo(m_address->font()));
    m_address->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; "
                       "border-radius: %4px; padding: 7px 12px; }"
                       "QLineEdit:focus { border-color: %5; }")
            .arg(colorCss(AppColors::kWhite), colorCss(AppColors::kChatChoiceFill), colorCss(AppColors::kChatHairline))
            .arg(AppRadii::kCorner12)
            .arg(colorCss(accent)));
    // Starts from a copy of the field's palette, so that the placeholder role is changed and the
    // others stay as they are.
    QPalette fieldPalette = m_address->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, QColor::fromRgba(AppColors::kChatFaint));
    m_address->setPalette(fieldPalette);
    // The state is told of each edit, which is why the Join button can call join() without
    // arguments.
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setAddressText(text); });
    auto* join = outlinedButton(QStringLiteral("Join"), accent);
    connect(join, &QPushButton::clicked, this, [this] { m_state->join(); });
    auto* joinRow = new QHBoxLayout;
    joinRow->setSpacing(8);
    joinRow->addWidget(m_address, 1);
    joinRow->addWidget(join);

    m_scan = outlinedButton({}, accent);
    m_scan->setObjectName("scan");
    connect(m_scan, &QPushButton::clicked, this, [this] { m_state->scan(); });
    m_scanProgress = new QProgressBar;
    m_scanProgress->setTextVisible(false);
    m_scanProgress->setFixedHeight(4);
    m_scanDetail = plainLabel({}, AppFonts::kRegular11, AppColors::kChatMuted);

    m_found = new ZarnikPeerList;
    m_found->setObjectName("foundChannels");
    connect(m_found, &ZarnikPeerList::joinClicked, this, [this](int row) {
        // The row is copied, not held by reference: joining may change the state, and a refresh()
        // run from there replaces the model's rows while the host and port are still in use. The
        // row number refers to the model's present rows.
        const ZarnikPeerRow found = m_found->peers()->row(row);
        m_state->join(found.joinHost, found.joinPort);
    });
    // Kept as a member, unlike the other section titles, because its text carries the peer count
    // and its visibility depends on the connection.
    m_linkedTitle = sectionTitle({});
    m_linked = new ZarnikPeerList;
    m_linked->setObjectName("linkedPeers");
    m_disconnect = outlinedButton(QStringLiteral("Disconnect peers (keep channel open)"), AppColors::kChatRed);
    connect(m_disconnect, &QPushButton::clicked, this, [this] { m_state->disconnectPeers(); });

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 16);
    list->setSpacing(4);
    list->addWidget(sectionTitle(QStringLiteral("This device")));
    list->addWidget(m_name);
    list->addWidget(m_ips);
    list->addWidget(m_channel);
    list->addWidget(switchRow(QStringLiteral("Auto-reply to remote emojis"),
                              plainLabel(QStringLiteral("When a linked device finishes speaking, your emoji responds "
                                                        "automatically."),
                                         AppFonts::kRegular12, AppColors::kChatMuted),
                              m_autoRelay));
    list->addWidget(sectionTitle(QStringLiteral("Host channel")));
    list->addWidget(switchRow(QStringLiteral("Open zarnik channel"), m_hostText, m_host));
    list->addWidget(m_noPairing);
    list->addWidget(sectionTitle(QStringLiteral("Join channel")));
    list->addLayout(joinRow);
    list->addSpacing(8);
    list->addWidget(m_scan);
    list->addWidget(m_scanProgress);
    list->addWidget(m_scanDetail);
    list->addWidget(m_found);
    list->addWidget(m_linkedTitle);
    list->addWidget(m_linked);
    list->addWidget(m_disconnect);
    // The stretch takes up the spare height, so a short body stays at the top instead of spreading
    // its rows apart.
    list->addStretch(1);

    QScrollArea* scroll = scrollArea(body);
    fillScrollArea(scroll, QColor::fromRgba(AppColors::kChatSheet));

    // The header, intro and error sit outside the scroll area and stay in view while the body
    // scrolls; the stretch of 1 gives the scroll area the rest of the height.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 0);
    column->setSpacing(8);
    column->addLayout(header);
    column->addWidget(m_intro);
    column->addWidget(m_error);
    column->addWidget(scroll, 1);

    // This order matters. refresh() uses nearly all the widgets, so they have to exist by now, and
    // the signal is connected before start() so that a change made during that call is not missed.
    // The direct refresh() fills the sheet without waiting for a first change.
    connect(m_state, &ZarnikLinkSheetState::changed, this, &ZarnikLinkSheet::refresh);
    refresh();
    m_state->start();
}

// Writes the full state each time and keeps no record of the last one, so it can be called at any
// moment after the widgets are built, and repeating it with the same status gives the same
// display.
void ZarnikLinkSheet::refresh() {
    const ZarnikMeshStatus& status = m_state->status();
    m_intro->setText(zarnik_link::introText(status));
    m_error->setVisible(m_state->error().has_value());
    m_error->setText(m_state->error().value_or(QString()));

    m_name->setValue(zarnik_link::deviceNameText(status));
    // No value hides the whole tile. Its text is emptied as well, so an old address does not stay
    // behind in the hidden tile; the channel tile is handled alike.
    const std::optional<QString> ips = zarnik_link::localIpsText(status);
    m_ips->setVisible(ips.has_value());
    m_ips->setValue(ips.value_or(QString()));
    const std::optional<QString> channel = zarnik_link::channelText(status);
    m_channel->setVisible(channel.has_value());
    m_channel->setValue(channel.value_or(QString()));

    // The switches take their position from the status, not from the last click, so a request that
    // had no effect is shown as such after the next refresh.
    m_autoRelay->setChecked(status.autoRelay);
    m_host->setChecked(status.hosting);
    m_hostText->setText(zarnik_link::hostSwitchText(status));
    m_noPairing->setVisible(zarnik_link::showsNoPairingNotice(status));

    m_scan->setText(zarnik_link::scanButtonText(status));
    m_scan->setEnabled(!status.scanning);
    m_scanProgress->setVisible(status.scanning);
    const std::optional<double> fraction = zarnik_link::scanFraction(status);
    // A range of 0 to 0 makes QProgressBar show a busy indicator, used while no fraction is known.
    // Otherwise the bar counts in thousandths: a fraction of 0.25 gives the value 250 of 1000.
    m_scanProgress->setRange(0, fraction ? 1000 : 0);
    m_scanProgress->setValue(fraction ? static_cast<int>(*fraction * 1000) : 0);
    m_scanDetail->setVisible(!status.scanDetail.isEmpty());
    m_scanDetail->setText(zarnik_link::scanDetailText(status));

    // The model signals just the rows that differ, so a refresh with the same peers causes no
    // change in the list.
    m_found->peers()->setRows(foundRows(status));
    m_found->setVisible(!status.scanPeers.empty());
    m_linkedTitle->setText(zarnik_link::linkedPeersTitle(status).toUpper());
    m_linked->peers()->setRows(linkedRows(status));
    // These three go by status.connected, not by the number of peers, so a connection without
    // peers still shows the title and the button. The casts give the braced list a single element
    // type, which the loop needs.
    for (QWidget* linked :
         {static_cast<QWidget*>(m_linkedTitle), static_cast<QWidget*>(m_linked), static_cast<QWidget*>(m_disconnect)}) {
        linked->setVisible(status.connected);
    }
}

QFuture<void> showZarnikLinkSheet(const QWidget* context, KessalEngine& engine,
                                  std::function<KessalJson()> meshProfile) {
    // Created without a parent and given to showBottomSheet() as the content of the sheet.
    auto* sheet = new ZarnikLinkSheet(engine, std::move(meshProfile));
    return showBottomSheet(context, sheet,
                           BottomSheetOptions{.background = QColor::fromRgba(AppColors::kChatSheet),
                                              .fullHeight = true,
                                              .draggableExtent = BottomSheetExtent{0.45, 0.88, 0.95}})
        .then([](const QVariant&) {});
}

#include "moc_zarnik_link_sheet.cpp"
